// Programs started by a station at work: a listening port's MESSAGE_CONTROL program
// with the message, PROCESSOR programs setting their register from each field (a
// steady failure reported once), and the programs of PROGRAM's TRIGGER and TRIGGER2
// lines and of a summary's PROGRAM line.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "support/pseudoTerminal.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "support/watchedEvents.h"

namespace korval {
namespace {

const char* stationText =
    "PORT LINE\n  DEVICE_PATH @LINE@\n  WAIT_FOR_DATA YES\n  MESSAGE_CONTROL NOTE\n"
    "  POLLING_SEQUENCE\n    POLL RTU, VALUE\n    POLL RTU, ALARM\n  END\nEND\n"
    "DRIVER RTU\n  MESSAGE VALUE, VALUE_MASK, ACK\n  MESSAGE ALARM, ALARM_MASK, ACK\n  REPLY ACK, \"K\\r\"\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 16\n  TIMEOUT 0.05\nEND\n"
    "MASK ALARM_MASK\n  PATTERN A#\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 16\n  TIMEOUT 0.05\nEND\n"
    "ANALOG_REG LEVEL\n  SOURCE PROCESSOR\n    RESPONSE LINE, RTU, VALUE\n    OFFSET 1\n    PROGRAM DOUBLE\n  END\nEND\n"
    "BISTATE_REG DOOR\n  LEVEL ALARM\n"
    "  SOURCE PROCESSOR\n    RESPONSE LINE, RTU, ALARM\n    OFFSET 1\n    PROGRAM ONOFF\n  END\nEND\n"
    "BISTATE_REG DOORS\n  LEVEL ALARM\n  SOURCE SUMMARY\n    REGISTER DOOR\n    PROGRAM SUMMARY\n  END\nEND\n"
    "PROGRAM DOUBLE\n  CODE \"IF FIELD$ = \\\"0\\\" THEN GOTO 999\"\n  CODE \"RESULT = FIELD * 2\"\nEND\n"
    "PROGRAM ONOFF\n  CODE \"RESULT% = FIELD$ = \\\"1\\\"\"\nEND\n"
    "PROGRAM NOTE\n  CODE \"PRINT TRIGGERDRV$; \\\" \\\"; TRIGGERMSG$; \\\" \\\"; BUFFER$\"\nEND\n"
    "PROGRAM OPENED\n  TRIGGER DOOR\n  CODE \"PRINT \\\"opened\\\"\"\nEND\n"
    "PROGRAM CLOSED\n  TRIGGER2 DOOR\n  CODE \"PRINT \\\"closed\\\"\"\nEND\n"
    "PROGRAM SUMMARY\n  CODE \"PRINT \\\"summary\\\"\"\nEND\n";

// "NAME: text" for each printed text, "NAME: error N" for each error.
class watchedConsole final : public sclThreadConsole {
public:
    // Each printed text becomes one entry prefixed with the running program's name, which is the
    // form the tests wait for and count.
    void print(const sclTask& task, sclPrintKind, const gstr& text) override {
        lines.add(std::string(task.programName().view()) + ": " + std::string(text.view()));
    }
    void reportError(const sclTask& task, const sclError& error) override {
        // Only the error number is kept, so tests compare against entries such as "DOUBLE: error
        // 88".
        lines.add(std::string(task.programName().view()) + ": error " + std::to_string(sclErrorNumber(error.number)));
    }
    // Waits until line was seen count times.
    bool waitFor(const std::string& line, size_t count = 1) {
        // Hands lines.waitFor a predicate over the whole list and returns its result; counting
        // occurrences lets a test wait for a second "SUMMARY: summary".
        return lines.waitFor([&](const std::vector<std::string>& all) {
            return static_cast<size_t>(std::count(all.begin(), all.end(), line)) >= count;
        });
    }
    size_t countOf(const std::string& line) {
        // Counts a snapshot at this moment without waiting, so it is meant for use after the test
        // has already waited for the runs it expects.
        const std::vector<std::string> all = lines.snapshot();
        return static_cast<size_t>(std::count(all.begin(), all.end(), line));
    }
    test::watched<std::string> lines;
};

class programStarts : public test::stationFixture {
protected:
    void SetUp() override {
        std::string text = stationText;
        // Every placeholder is replaced, searching again from the start after each replacement; 6
        // is the length of "@LINE@".
        for (size_t at = text.find("@LINE@"); at != std::string::npos; at = text.find("@LINE@")) {
            text.replace(at, 6, line.slavePath());
        }
        ASSERT_EQ(load(text, "starts.stn").code, gloadCode::ok);
        // The console is handed to the runtime so that the prints and errors of started programs
        // reach watchedConsole.lines.
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, nullptr, &console});
        runtime->start();
    }
    void TearDown() override { runtime.reset(); }

    // The equipment sends a message; once it is answered, its fields were decoded.
    void send(const std::string& message) {
        line.send(message + "\r");
        // The driver's "K\r" reply shows the runtime read and matched the message; the message
        // itself is printed if the assertion fails.
        ASSERT_EQ(line.receive(2), "K\r") << message;
        // Waiting until an empty job has run on the processing queue lets the checks that follow
        // see what handling the message changed there.
        runtime->queue().postJob([] {}, gjobWait::untilDone);
    }
    // Reads a register's state where it changes, on the processing queue.
    template <class Read>
    auto read(const char* name, Read reading) {
        gregister& r = *station->registers().find(name);
        // value takes the type that reading returns, value-initialised, and the job captures it by
        // reference; untilDone returns only after the job has written it.
        decltype(reading(r)) value{};
        runtime->queue().postJob([&] { value = reading(r); }, gjobWait::untilDone);
        return value;
    }
    double level() { return read("LEVEL", [](gregister& r) { return r.getAnalogSupplement()->value(); }); }
    bool noValue(const char* name) { return read(name, [](gregister& r) { return r.noValue(); }); }

    test::pseudoTerminal line;
    watchedConsole console;
    std::unique_ptr<gstationRuntime> runtime;
};

TEST_F(programStarts, aProcessorSetsItsRegisterAndTheMessageProgramSeesTheMessage) {
    // "V21" gives DOUBLE the field "21", and 21 * 2 is the 42 checked below; NOTE prints the
    // driver, the message and the received buffer as "RTU VALUE V21".
    send("V21");
    EXPECT_FALSE(noValue("LEVEL"));
    EXPECT_EQ(level(), 42.0);
    EXPECT_TRUE(console.waitFor("NOTE: RTU VALUE V21"));
}

TEST_F(programStarts, aProcessorThatKeepsFailingReportsOnceUntilItWorksAgain) {
    // The three "V0" fail with one report. "V5" sets LEVEL to 10 and ends that failing run. The
    // last two "V0" fail again with a second report, hence a count of 2 and no value at the end.
    for (const char* message : {"V0", "V0", "V0", "V5", "V0", "V0"}) send(message);
    EXPECT_EQ(level(), 10.0);
    EXPECT_TRUE(noValue("LEVEL")) << "the last field gave no result";
    EXPECT_EQ(console.countOf("DOUBLE: error 88"), 2u);
}

TEST_F(programStarts, triggerProgramsStartWhenTheirRegisterTurnsOnOrOffAndSummaryProgramsOnBoth) {
    // "A1" makes ONOFF's RESULT% true, so DOOR, an alarm-level bistate, turns abnormal; OPENED
    // starts through TRIGGER, and SUMMARY starts because DOORS summarises DOOR.
    send("A1");
    EXPECT_EQ(read("DOOR", [](gregister& r) { return r.condition(); }), gcondition::abnormal);
    EXPECT_TRUE(console.waitFor("OPENED: opened"));
    EXPECT_TRUE(console.waitFor("SUMMARY: summary"));
    // Turning DOOR off starts CLOSED through TRIGGER2 and starts SUMMARY a second time.
    send("A0");
    EXPECT_TRUE(console.waitFor("CLOSED: closed"));
    EXPECT_TRUE(console.waitFor("SUMMARY: summary", 2));
    // Once all program threads have finished, the counts show that each trigger program ran once
    // across both changes.
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    EXPECT_EQ(console.countOf("OPENED: opened"), 1u);
    EXPECT_EQ(console.countOf("CLOSED: closed"), 1u);
}

}  // namespace
}  // namespace korval
