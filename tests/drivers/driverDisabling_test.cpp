// A user's disabling of a driver is kept in the machine settings, per station file
// and port, and read back when the engine is set up; scripts' switching is not kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "drivers/pollingEngine.h"
#include "engineFixture.h"

namespace korval {
namespace {

using status = gtransactionStatus;

// RTU is polled on both ports, PSU on OTHER only; OTHER's device never opens.
const char* twoPorts =
    "PORT LINE\n  DEVICE_PATH @LINE@\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "PORT OTHER\n  DEVICE_PATH /nonexistent/korval-line\n  POLLING_SEQUENCE\n"
    "    POLL RTU, STATUS\n    POLL PSU, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
    "DRIVER PSU\n  COMMAND STATUS, \"P\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n";

// Settings keys are made of Drivers, the station file name that the fixture writes (engine.stn),
// and the port name; each value is named after a driver.
const char* lineKey = "Drivers\\engine.stn\\LINE";
const char* otherKey = "Drivers\\engine.stn\\OTHER";

class driverDisablingTest : public test::engineFixture {
protected:
    // The engine set up, not started.
    gpollingEngine& setUp() {
        // The engine is built but not started. Building it alone reads back the stored disabling,
        // which the scenarios below rely on.
        engine = std::make_unique<gpollingEngine>(*station, gengineServices{events, queue});
        return *engine;
    }
};

TEST_F(driverDisablingTest, aUsersSwitchingIsWrittenForEveryPortOfTheDriverAndAScriptsIsNot) {
    load(twoPorts);
    gpollingEngine& polling = setUp();
    // RTU is polled on both ports, so a user's disabling writes 0 under both keys. PSU, which was
    // not switched, gets no value.
    polling.setDriverEnabled(driver("RTU"), false, gswitchedBy::user);
    EXPECT_EQ(settings->readNumber(lineKey, "RTU"), 0);
    EXPECT_EQ(settings->readNumber(otherKey, "RTU"), 0);
    EXPECT_EQ(settings->readNumber(otherKey, "PSU"), std::nullopt);

    // Re-enabling by the user removes the values rather than writing 1, leaving both keys empty.
    polling.setDriverEnabled(driver("RTU"), true, gswitchedBy::user);
    EXPECT_EQ(settings->values(lineKey), std::vector<gsettingsValueName>{});
    EXPECT_EQ(settings->values(otherKey), std::vector<gsettingsValueName>{});

    // A script's switching changes the driver's controls but writes nothing to the settings.
    polling.setDriverEnabled(driver("PSU"), false, gswitchedBy::script);
    EXPECT_FALSE(polling.controlsOf(driver("PSU")).isEnabled());
    EXPECT_EQ(settings->values(otherKey), std::vector<gsettingsValueName>{});
}

TEST_F(driverDisablingTest, aDriverStartsDisabledWhenAUserDisabledItOnAnyOfItsPorts) {
    struct stored {
        const char* key;
        const char* driver;
        // -1 means the text "0" is written instead of a number.
        int32_t number;  // -1: a text "0" instead, which is not a number
    };
    struct scenario {
        std::vector<stored> values;
        bool rtuEnabled;
        bool psuEnabled;
    };
    // Only a number 0 under a port that polls the driver disables it. The values 1 and 7, the text
    // "0", and a 0 for PSU under LINE all leave the driver enabled.
    const std::vector<scenario> scenarios = {
        {{}, true, true},
        {{{otherKey, "RTU", 0}}, false, true},
        {{{lineKey, "RTU", 0}, {otherKey, "PSU", 0}}, false, false},
        {{{lineKey, "RTU", 1}, {otherKey, "RTU", 7}}, true, true},
        {{{lineKey, "RTU", -1}}, true, true},
        {{{lineKey, "PSU", 0}}, true, true},  // PSU is not on LINE
    };
    load(twoPorts);
    for (size_t i = 0; i < scenarios.size(); ++i) {
        // Removing the whole Drivers key clears the previous scenario's values, so scenarios
        // cannot affect each other.
        settings->deleteKey("Drivers");
        for (const stored& value : scenarios[i].values) {
            if (value.number < 0) {
                settings->writeText(value.key, value.driver, "0");
            } else {
                settings->writeNumber(value.key, value.driver, value.number);
            }
        }
        // Each call builds a fresh engine that reads the settings just written.
        gpollingEngine& polling = setUp();
        EXPECT_EQ(polling.controlsOf(driver("RTU")).isEnabled(), scenarios[i].rtuEnabled) << "scenario " << i;
        EXPECT_EQ(polling.controlsOf(driver("PSU")).isEnabled(), scenarios[i].psuEnabled) << "scenario " << i;
    }
}

TEST_F(driverDisablingTest, aDriverTheUserDisabledStaysSilentAfterARestartUntilTheUserEnablesIt) {
    load(twoPorts);
    test::recordingField& field = bind("VALUE");
    answer([](const std::string&, size_t) { return "V1\r"; });
    startEngine();
    // Waiting for one request shows that RTU was being polled before it is disabled.
    ASSERT_TRUE(equipment->requests.waitForCount(1));
    engine->setDriverEnabled(driver("RTU"), false, gswitchedBy::user);
    engine->stop();
    // Destroying the engine stands for a restart, while the user's disabling stays in the settings
    // store.
    engine.reset();
    drainQueue();
    // Earlier calls and transactions are cleared, and the request count is kept, so that only what
    // happens after the restart is checked.
    field.calls.clear();
    transactions.clear();
    size_t sent = equipment->requests.snapshot().size();

    startEngine();
    ASSERT_TRUE(transactions.waitFor([](const auto& all) {
        return std::any_of(all.begin(), all.end(), [](const auto& t) { return t.status == status::skipped; });
    }));
    ASSERT_TRUE(field.calls.waitForCount(1));
    // After the restart, the field's first call tells it the driver is inactive, and no request is
    // sent to the equipment.
    EXPECT_EQ(field.calls.snapshot().front(), "inactive:1");
    EXPECT_EQ(equipment->requests.snapshot().size(), sent);

    engine->setDriverEnabled(driver("RTU"), true, gswitchedBy::user);
    // Enabling resumes polling (one more request) and removes the stored value.
    ASSERT_TRUE(equipment->requests.waitForCount(sent + 1));
    EXPECT_EQ(settings->readNumber(lineKey, "RTU"), std::nullopt);
}

}  // namespace
}  // namespace korval
