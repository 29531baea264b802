// Test support for users and sign-on: a machine id, a settings store and a user
// table path of the test's own, and an operator and an event sink that the
// sign-off timer's thread and the test may share.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "users/security.h"

namespace korval::test {

// Lines that several threads add and a test waits for.
class sharedLines {
public:
    void add(std::string_view line);
    std::vector<std::string> lines() const;
    // True once a line equal to text was added, within limit.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const;

private:
    mutable std::mutex lock_;
    mutable std::condition_variable added_;
    std::vector<std::string> lines_;
};

class recordingOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view text, gmessageButtons, gmessageIcon) override {
        shown.add(text);
        return gmessageAnswer::Ok;
    }
    sharedLines shown;
};

class recordingSink final : public geventSink {
public:
    void logEvent(geventKind, std::string_view text) override { logged.add(text); }
    sharedLines logged;
};

class securityFixture : public ::testing::Test {
protected:
    securityFixture();

    // Writes id to a machine id file of this test and names it in KORVAL_MACHINE_ID_FILE.
    void useMachineId(const std::string& id);
    std::unique_ptr<gsecurity> openSecurity();
    // The key of the machine id in use, with this test's settings.
    gmachineKey key() const { return machineKey(*machine); }
    void writeTable(const std::vector<uint8_t>& image) const;
    std::vector<uint8_t> readTable() const;
    // Adds name with password and level through security, failing the test on a refusal.
    void addUser(gsecurity& security, const std::string& name, const std::string& password, int32_t level = 1);

    std::filesystem::path folder, tablePath;
    recordingOperator ui;
    recordingSink events;
    std::unique_ptr<gsettingsStore> machine;
};

}  // namespace korval::test
