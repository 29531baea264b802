// Test support for the remote station protocol: a station at work with users u1
// to u4 (levels 1 to 4) served on a free loopback port, remote copies that connect
// to it, and a listener that keeps what a remote copy was told.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "remote/remoteSession.h"
#include "remote/stationServer.h"
#include "runtime/stationRuntime.h"
#include "support/programConsole.h"
#include "support/stationFixture.h"
#include "users/security.h"

namespace korval::test {

// What a remote copy was told, in order, as short texts ("register DOOR 6",
// "status you u3", "answer 0x1b", "event TEXT", "command 7 ended"...).
class heardMessages final : public gstationListener {
public:
    void registerChanged(gregister& changed, uint8_t opcode) override;
    void eventReceived(const gloggedEvent& event) override;
    void statusReceived(const gsignOnStatusMessage& status) override;
    void signOnAnswered(gsignOnAnswer answer) override;
    void confirmationAsked(const gstr& name, const gsha1Digest& digest) override;
    void commandEnded(const gcommandEnd& end) override;

    // Waits up to 5 s until text was heard that many times; true when it was.
    bool waitFor(const std::string& text, int times = 1);
    std::vector<std::string> heard();
    void add(std::string text);

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> heard_;
};

// A remote computer's console for its remote commands: notes each line and
// question in heard ("print TEXT", "confirm TEXT", "ask TEXT", "input TEXT [VALUE]")
// and answers the questions in turn from answers (nothing: declined; for ASK and
// CONFIRM any text agrees). Held, it keeps every question waiting until released.
class scriptedRemoteConsole final : public gremoteConsole {
public:
    scriptedRemoteConsole(heardMessages& heard, std::vector<std::optional<std::string>> answers, bool held = false)
        : heard_(heard), answers_(std::move(answers)), held_(held) {}

    void print(uint32_t command, sclPrintKind kind, const gstr& text) override;
    bool confirm(uint32_t command, sclQuestionStyle style, const gstr& question) override;
    bool input(uint32_t command, const gstr& prompt, gstr& value) override;
    void release();

private:
    std::optional<std::string> nextAnswer(std::string question);

    heardMessages& heard_;
    std::vector<std::optional<std::string>> answers_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_;
};

// A remote computer: its copy of the station, its session and the follow thread.
struct remoteCopy {
    remoteCopy(const gstationServices& services, gsessionOptions options);
    ~remoteCopy();
    // Follows the station on a thread of its own; the fault that ended it is kept.
    void follow();
    // Waits until the connection ended; the fault.
    fsocketError ending();

    std::unique_ptr<gstation> copy;
    heardMessages heard;
    std::unique_ptr<gremoteSession> session;
    std::thread follower;
    std::mutex endLock;
    std::condition_variable endedChange;
    std::optional<fsocketError> ended;
};

class remoteStation : public stationFixture {
protected:
    remoteStation();
    ~remoteStation() override;

    static const char* const stationText;
    static constexpr const char* password = "secret5";

    // The station loaded, with users, at work and served; options are the
    // "Security" flags to set first (name, value).
    void serve(const std::vector<std::pair<std::string, int>>& options = {});
    gsessionOptions sessionAt(uint32_t version = remoteProtocolVersion) const;
    // A remote copy connected at version (and following, unless told not to).
    std::unique_ptr<remoteCopy> connect(uint32_t version = remoteProtocolVersion);
    std::unique_ptr<remoteCopy> connect(gsessionOptions options);
    // Runs change on the processing queue and waits for it.
    void onQueue(const std::function<void()>& change);
    gregister& reg(const char* name);

    recordingConsole console;
    std::unique_ptr<gsecurity> security;
    std::unique_ptr<gstationRuntime> runtime;
    gserverSettings serverSettings;
    std::unique_ptr<gstationServer> server;
};

}  // namespace korval::test
