// The thread tasks started by what reaches the station rather than by the station's
// own program starts: a driver's message (MESSAGE_CONTROL of a listening port), a
// RERoz request addressed to the station, and a request arriving on a remote command
// connection. Each is a thread task (sclThreadTask.h) with its own rules and its own
// answers to BUFFER, BUFFER$, TRIGGER$, TRIGGERDRV$, TRIGGERMSG$ and RTSPRM$.
//
// A remote computer's request to run a program over its monitoring connection (the
// remote command task) is a plain thread task whose sclThreadConsole is the
// requesting computer's: its console statements and its errors are carried out
// there, and its rules are the plain task's.
#pragma once

#include <memory>
#include <vector>

#include "scl/sclThreadTask.h"

namespace korval {

// What a driver's message hands to its program.
struct sclMessageTrigger {
    gstr driver;   // the driver that received it (TRIGGERDRV$)
    gstr message;  // the message's name (TRIGGERMSG$); empty when the trigger names none
    gstr data;     // the received bytes (BUFFER, BUFFER$)
};

// The driver-message task. TRIGGER$ names the message (the driver when the trigger
// names no message). Without a message name BUFFER, BUFFER$ and TRIGGERMSG$ are
// forbidden as well as RTSPRM$.
class sclDriverMessageTask final : public sclThreadTask {
public:
    static bool start(const gprogram& program, sclMessageTrigger trigger, sclThreadConsole& console);

    const sclKeywordSet& forbiddenFunctions() const override;
    const gstr& getBuffer() override { return trigger_.data; }
    gstr getTriggerName() override { return trigger_.message.isEmpty() ? trigger_.driver : trigger_.message; }
    gstr getTriggerDriverName() override { return trigger_.driver; }
    gstr getTriggerMessageName() override { return trigger_.message; }

private:
    sclDriverMessageTask(const gprogram& program, sclMessageTrigger trigger, sclThreadConsole& console);

    sclMessageTrigger trigger_;
};

// Who sent a RERoz request: SABUSREPLY and SABUSERROR hand it their answer's bytes,
// a reply or an error (at most once: a second is a script error). Called on the
// task's thread; it lives as long as the task holds it.
class sclRerozRequester {
public:
    virtual ~sclRerozRequester() = default;
    virtual void reply(sclBusAnswer kind, const gstr& data) = 0;
    // A script error ended the program, answered or not.
    virtual void stoppedOnError(const sclTask& task, const sclError& error) = 0;
    // The task is over: its last call, also when it never ran (the start condition
    // forbade it). A request still unanswered will never be.
    virtual void ended() = 0;
};

// The RERoz request task: no console or dialog statements; TRIGGER$ names the
// request. Its errors go to the requester, which answers the request with them.
class sclRerozRequestTask final : public sclThreadTask {
public:
    static bool start(const gprogram& program, gstr request, std::shared_ptr<sclRerozRequester> requester,
                      sclThreadConsole& console);
    ~sclRerozRequestTask() override { requester_->ended(); }

    const sclKeywordSet& forbiddenCommands() const override;
    const sclKeywordSet& forbiddenFunctions() const override;
    void writeRerozData(sclBusAnswer kind, const gstr& data) override { requester_->reply(kind, data); }
    void reportError(const sclError& error, const sclTask& task) override { requester_->stoppedOnError(task, error); }
    gstr getTriggerName() override { return request_; }

private:
    sclRerozRequestTask(const gprogram& program, gstr request, std::shared_ptr<sclRerozRequester> requester,
                        sclThreadConsole& console);

    gstr request_;
    std::shared_ptr<sclRerozRequester> requester_;
};

// Who sent a remote request: RTSSEND and RTSERROR answer it, and a script error is
// sent back to it (with the task's line) instead of being shown on the station.
class sclRemoteRequester {
public:
    virtual ~sclRemoteRequester() = default;
    virtual void answer(sclRtsKind kind, const gstr& text) = 0;
    virtual void reportError(const sclTask& task, const sclError& error) = 0;
};

// The remote request task: no console or dialog statements; RTSPRM$(i) gives the
// request's parameters.
class sclRemoteRequestTask final : public sclThreadTask {
public:
    static bool start(const gprogram& program, std::vector<gstr> parameters,
                      std::shared_ptr<sclRemoteRequester> requester, sclThreadConsole& console);

    const sclKeywordSet& forbiddenCommands() const override;
    const sclKeywordSet& forbiddenFunctions() const override;
    void reportError(const sclError& error, const sclTask& task) override { requester_->reportError(task, error); }
    void doRtsMessage(sclRtsKind kind, const gstr& text) override { requester_->answer(kind, text); }
    // Parameter index (from 1); empty beyond the last.
    gstr getRtsParameter(uint32_t index) override;

private:
    sclRemoteRequestTask(const gprogram& program, std::vector<gstr> parameters,
                         std::shared_ptr<sclRemoteRequester> requester, sclThreadConsole& console);

    std::vector<gstr> parameters_;
    std::shared_ptr<sclRemoteRequester> requester_;
};

// The remote command task: a plain thread task that owns its console, the
// requesting computer's, so that the console's end (the task's) is the command's.
struct sclOwnedConsole {
    std::shared_ptr<sclThreadConsole> console;
};
class sclRemoteCommandTask final : private sclOwnedConsole, public sclThreadTask {
public:
    static bool start(const gprogram& program, std::shared_ptr<sclThreadConsole> console);

private:
    sclRemoteCommandTask(const gprogram& program, std::shared_ptr<sclThreadConsole> console)
        : sclOwnedConsole{std::move(console)}, sclThreadTask(program, {}, *sclOwnedConsole::console) {}
};

}  // namespace korval
