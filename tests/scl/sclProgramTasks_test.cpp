// Programs starting programs: thread tasks started by RUN, CALLed programs and the
// variables they share, DELAY, and the process-wide requests to end and forced end
// of the running thread tasks with the operator's question.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "scl/program.h"
#include "scl/sclThreadTask.h"
#include "sclRunner.h"
#include "support/programConsole.h"
#include "support/stationFixture.h"

namespace korval::test {
namespace {

using namespace std::chrono_literals;

// Programs declared in the station: MAIN holds each case's text.
class programTasks : public stationFixture {
protected:
    // askToEnd refuses every later start, as a test below shows, so each test first allows starts
    // again.
    void SetUp() override { sclThreadTasks::allowStarts(); }
    // Ends any thread task a test left running, then allows starts again, since ending them
    // refuses starts.
    void TearDown() override {
        sclThreadTasks::forceToEnd(nullptr);
        sclThreadTasks::allowStarts();
    }

    // Besides MAIN, the station holds fixed helpers. SHOW prints A$, P sets X from N, and TWICE
    // multiplies the shared X by N through PVAR and SETPVAR. BADSET stores text into X, SELF calls
    // itself, and SPAWN runs itself twice, then waits with a flag. FOREVER and BUSY never end, and
    // PATIENT waits with a flag, then prints it.
    void loadWith(const std::string& mainText) {
        std::string text = "PROGRAM MAIN\n";
        text += codeLines(mainText);
        text += "END\n"
                "PROGRAM SHOW\n  CODE \"PRINT A$\"\nEND\n"
                "PROGRAM P\n  CODE \"X = N\"\nEND\n"
                "PROGRAM TWICE\n  CODE \"SETPVAR \\\"X\\\", PVAR(\\\"X\\\") * N\"\nEND\n"
                "PROGRAM BADSET\n  CODE \"SETPVAR \\\"X\\\", \\\"text\\\"\"\nEND\n"
                "PROGRAM SELF\n  CODE \"CALL \\\"SELF\\\"\"\nEND\n"
                "PROGRAM SPAWN\n  CODE \"RUN \\\"SPAWN\\\" : RUN \\\"SPAWN\\\"\"\n  CODE \"DELAY 10, OK%\"\nEND\n"
                "PROGRAM FOREVER\n  CODE \"10 DELAY 1\"\n  CODE \"GOTO 10\"\nEND\n"
                "PROGRAM PATIENT\n  CODE \"DELAY 10, OK%\"\n  CODE \"PRINT OK%\"\nEND\n"
                "PROGRAM BUSY\n  CODE \"10 X = X + 1\"\n  CODE \"GOTO 10\"\nEND\n";
        // A new station at each load, so no case sees programs of the one before.
        station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
        ASSERT_EQ(load(text).code, gloadCode::ok);
    }
    // The found program is dereferenced unchecked, so the name must be one of those loaded.
    const gprogram& program(const char* name) { return *station->programs().find(name); }
    // Waits up to five seconds for every thread task, MAIN and any it started, before the checks.
    void runMain(const std::string& text) {
        loadWith(text);
        ASSERT_TRUE(sclThreadTask::start(program("MAIN"), {}, console));
        ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    }

    recordingConsole console;
};

// Each case expects exactly one report, from MAIN, with its number and line. RUN takes name and
// value pairs with an optional start delay last, so an odd extra argument is too many, and "1A$"
// or PRINT is no name. N and n are one name, so the CALL holding both is a duplicate. In MAIN
// SETPVAR, PVAR and TRIGGER$ are refused.
TEST_F(programTasks, reportTheErrorsOfTheirStatements) {
    const struct {
        const char* program;
        sclErr error;
        uint32_t line;
    } cases[] = {
        {"RUN \"SHOW\", 2, \"A$\", \"x\"", sclErr::tooManyArguments, 1},
        {"RUN \"NOPE\"", sclErr::unknownProgram, 1},
        {"RUN \"SHOW\", \"1A$\", \"x\"", sclErr::illegalValue, 1},
        {"RUN \"SHOW\", \"PRINT\", 1", sclErr::illegalValue, 1},
        {"RUN \"SHOW\", -1", sclErr::illegalValue, 1},
        {"X = 1\nCALL \"P\", \"N\", \"text\"", sclErr::numberExpected, 2},
        {"CALL \"P\", \"N\", 1, \"n\", 2", sclErr::duplicateProgramArgument, 1},
        {"CALL \"NOPE\"", sclErr::unknownProgram, 1},
        {"DELAY -1", sclErr::illegalValue, 1},
        {"DELAY 4294968", sclErr::illegalValue, 1},
        {"DELAY 0, X", sclErr::booleanVariableExpected, 1},
        {"SETPVAR \"X\", 1", sclErr::inappropriateCommand, 1},
        {"X = PVAR(\"X\")", sclErr::inappropriateFunction, 1},
        {"X$ = TRIGGER$", sclErr::inappropriateFunction, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Cleared so the reports of the previous case are not counted.
        console.clear();
        runMain(c.program);
        const auto reports = console.reports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].number, c.error);
        EXPECT_EQ(reports[0].line, c.line);
        EXPECT_EQ(reports[0].program, "MAIN");
    }
}

// MAIN's X = 5 reaches TWICE only through PVAR, and TWICE writes back 5 × 3 = 15. BADSET's type
// mismatch is reported under its own name.
TEST_F(programTasks, calledProgramsShareVariablesOnlyThroughPvar) {
    runMain("X = 5\nCALL \"TWICE\", \"N\", 3\nPRINT X\nCALL \"BADSET\"\nPRINT \"after\"");
    EXPECT_EQ(console.output(), "15\nafter");
    // The called program's error is its own; the caller goes on.
    const auto reports = console.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, sclErr::typeMismatch);
    EXPECT_EQ(reports[0].program, "BADSET");
}

// SELF calls itself until the bound ends it with overflow, reported by SELF, and MAIN then prints
// "back".
TEST_F(programTasks, endlessCallsEndInAnErrorNotACrash) {
    runMain("CALL \"SELF\"\nPRINT \"back\"");
    EXPECT_EQ(console.output(), "back");
    const auto reports = console.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].number, sclErr::overflow);
    EXPECT_EQ(reports[0].program, "SELF");
}

// Each SPAWN starts two more and waits: without a bound the threads would double
// until the machine gave out.
TEST_F(programTasks, programsRunningThemselvesStopAtTheBoundAndStillEnd) {
    // Polls at most 200 × 10 ms, two seconds, for the running count to reach maximumRunning. No
    // reports follow, so starts refused at the bound are not reported as errors.
    loadWith("");
    ASSERT_TRUE(sclThreadTask::start(program("SPAWN"), {}, console));
    for (int i = 0; i < 200 && sclThreadTasks::runningNames().size() < sclThreadTasks::maximumRunning; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(sclThreadTasks::runningNames().size(), sclThreadTasks::maximumRunning);
    EXPECT_TRUE(sclThreadTasks::askToEnd(5000));
    EXPECT_TRUE(console.reports().empty());
}

// RUN returns at once, so SHOW's x and MAIN's line may come in either order; find is used rather
// than an exact compare.
TEST_F(programTasks, runStartsAThreadTaskWithItsArguments) {
    runMain("RUN \"SHOW\", \"A$\", \"x\"\nPRINT \"main\"");
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    const std::string output = console.output();
    EXPECT_NE(output.find('x'), std::string::npos);
    EXPECT_NE(output.find("main"), std::string::npos);
}

// After 300 ms SHOW is still listed as running while its start delay of 5 lasts. Asking to end
// cuts that wait short, in under two seconds, and SHOW prints nothing.
TEST_F(programTasks, aStartDelayCutShortNeverRunsTheProgram) {
    loadWith("RUN \"SHOW\", \"A$\", \"late\", 5");
    ASSERT_TRUE(sclThreadTask::start(program("MAIN"), {}, console));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sclThreadTasks::runningNames(), std::vector<gstr>{gstr("SHOW")});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sclThreadTasks::askToEnd(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(console.output(), "");
    // Once programs are asked to end, none starts.
    EXPECT_FALSE(sclThreadTask::start(program("SHOW"), {}, console));
}

// PATIENT's DELAY with a flag returns early when programs are asked to end, leaving OK% false,
// which prints as faux.
TEST_F(programTasks, aDelayWithAFlagEndsWhenProgramsAreAskedToEnd) {
    loadWith("END");
    ASSERT_TRUE(sclThreadTask::start(program("PATIENT"), {}, console));
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(sclThreadTasks::askToEnd(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(console.output(), "faux");
}

// FOREVER loops on DELAY and BUSY loops without one; neither ends within 100 ms of being asked.
// Answering No keeps both running, and the one question lists them in start order. Yes ends both.
// BUSY's loop leaves processorShare above zero.
TEST_F(programTasks, theOperatorIsAskedBeforeProgramsAreForced) {
    loadWith("END");
    ASSERT_TRUE(sclThreadTask::start(program("FOREVER"), {}, console));
    ASSERT_TRUE(sclThreadTask::start(program("BUSY"), {}, console));
    EXPECT_FALSE(sclThreadTasks::askToEnd(100));

    ui.answers = {gmessageAnswer::No};
    EXPECT_FALSE(sclThreadTasks::forceToEnd(&ui));
    EXPECT_EQ(sclThreadTasks::runningNames().size(), 2u);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].find(":\n\n\tFOREVER\n\tBUSY\n\n Voulez-vous les forcer"), std::string::npos) << ui.shown[0];

    ui.answers = {gmessageAnswer::Yes};
    EXPECT_TRUE(sclThreadTasks::forceToEnd(&ui));
    EXPECT_TRUE(sclThreadTasks::runningNames().empty());
    EXPECT_GT(sclThreadTasks::processorShare(), 0.0);
}

// With one program the question speaks of it alone, in the singular.
TEST(forceQuitQuestion, namesOneProgramInItsSentence) {
    EXPECT_EQ(sclThreadTasks::forceQuitQuestion({gstr("P")}),
              "La télécommande P est encore en progrès, et elle ne semble pas vouloir se terminer. Voulez-vous la "
              "forcer de terminer ?");
}

}  // namespace
}  // namespace korval::test
