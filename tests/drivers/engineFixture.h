// Test support for the polling engine: a station on a pseudo-terminal, a responder
// thread playing the equipment on the other end, and recording fields and followers.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drivers/driver.h"
#include "drivers/pollingEngine.h"
#include "drivers/port.h"
#include "drivers/processingQueue.h"
#include "drivers/responseField.h"
#include "platform/settingsStore.h"
#include "station/station.h"
#include "support/pseudoTerminal.h"
#include "support/responder.h"
#include "support/stationFixture.h"
#include "support/watchedEvents.h"

namespace korval::test {

// A field that records each call: "decode:BYTES", "fail:0|1", "inactive:0|1".
class recordingField final : public gresponseField {
public:
    explicit recordingField(int32_t offset = 0, int32_t length = 0, std::optional<gbytePattern> key = std::nullopt) {
        offset_ = offset;
        length_ = length;
        key_ = std::move(key);
    }
    void decode(const uint8_t* bytes, size_t length) override {
        calls.add("decode:" + std::string(reinterpret_cast<const char*>(bytes), length));
    }
    void setInactive(bool inactive) override { calls.add(std::string("inactive:") + (inactive ? "1" : "0")); }
    void fail(bool communicationLost) override { calls.add(std::string("fail:") + (communicationLost ? "1" : "0")); }
    watched<std::string> calls;
};

class recordingFollower final : public gtimeoutFollower {
public:
    void timedOut(bool on) override { calls.add(on); }
    watched<bool> calls;
};

struct endedTransaction {
    std::string command;
    gtransactionStatus status;
    gportState state;
};

// A station loaded from text with @LINE@ standing for the pseudo-terminal's path,
// an engine over it and the processing queue.
class engineFixture : public ::testing::Test {
protected:
    engineFixture();
    ~engineFixture() override;

    void load(const std::string& text);
    // Builds the engine (after fields and followers are bound) and starts it; what
    // was logged before (the station's loading) is forgotten.
    void startEngine();
    // Every job posted so far has run.
    void drainQueue() { queue.postJob([] {}, gjobWait::untilDone); }
    gport& port(const char* name = "LINE") { return *station->ports().find(name); }
    gdriver& driver(const char* name = "RTU") { return *station->drivers().find(name); }
    gdriverResponse& response(const char* name, const char* driverName = "RTU");
    // A field bound to the response on the port, living as long as the fixture.
    recordingField& bind(const char* responseName, int32_t offset = 0, int32_t length = 0);
    recordingFollower& followTimeouts(const gdriver* driver);
    void answer(responder::replies reply) { equipment = std::make_unique<responder>(line, std::move(reply)); }
    std::vector<gtransactionStatus> statusesOf(const std::string& command);

    scriptedOperator ui;
    watchedEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> station;
    gprocessingQueue queue;
    pseudoTerminal line;
    watched<endedTransaction> transactions;
    std::unique_ptr<responder> equipment;
    std::vector<std::unique_ptr<recordingField>> fields;
    std::vector<std::unique_ptr<recordingFollower>> followers;
    std::unique_ptr<gpollingEngine> engine;
};

}  // namespace korval::test
