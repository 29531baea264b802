// The kinds of task started by what reaches the station: a driver's message, a
// RERoz request, a remote request, and a register's data processor. Each kind's
// rules (what it forbids, its budget) and its answers about what started it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "scl/sclDataProcessorTask.h"
#include "scl/sclTriggeredTasks.h"
#include "sclRunner.h"
#include "support/programConsole.h"

namespace korval::test {
namespace {

// Keeps what a remote request's program answered and the error it ended with.
class recordingRequester final : public sclRemoteRequester, public sclRerozRequester {
public:
    // Answers, replies and errors can arrive from task threads, so each push and each read takes
    // mutex_.
    void answer(sclRtsKind kind, const gstr& text) override {
        std::lock_guard lock(mutex_);
        answers.push_back((kind == sclRtsKind::send ? "send:" : "error:") + std::string(text.view()));
    }
    void reportError(const sclTask&, const sclError& error) override {
        std::lock_guard lock(mutex_);
        errors.push_back(error.number);
    }
    void reply(sclBusAnswer kind, const gstr& data) override {
        std::lock_guard lock(mutex_);
        // Bus errors are labelled "buserror:", so they stay apart from RTSERROR's "error:".
        answers.push_back((kind == sclBusAnswer::reply ? "reply:" : "buserror:") + std::string(data.view()));
    }
    // Both error paths land in the same list that reports() reads.
    void stoppedOnError(const sclTask& task, const sclError& error) override { reportError(task, error); }
    void ended() override {}
    // Returns a copy taken under the lock, so the test reads a fixed snapshot.
    std::vector<sclErr> reports() {
        std::lock_guard lock(mutex_);
        return errors;
    }
    std::vector<std::string> given() {
        std::lock_guard lock(mutex_);
        return answers;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> answers;
    std::vector<sclErr> errors;
};

class triggeredTasks : public ::testing::Test {
protected:
    // Starts are allowed again before each test, and any task still running is ended after it, so
    // tests do not see each other's tasks.
    void SetUp() override { sclThreadTasks::allowStarts(); }
    void TearDown() override { sclThreadTasks::forceToEnd(nullptr); }

    // Runs text as a task that starter starts, and waits for it to end.
    void runAs(const std::function<bool(const gprogram&)>& starter, const std::string& text) {
        // The program is released when runAs returns. The wait below lets the task end first.
        const std::unique_ptr<gprogram> program = testProgram(text);
        // A start that returns false fails the test at once.
        ASSERT_TRUE(starter(*program));
        ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    }
    // The error the program ended with, wherever its kind reports it.
    std::optional<sclErr> reported() {
        std::vector<recordingConsole::reported> shown = console.reports();
        std::vector<sclErr> sent = requester->reports();
        // At most one error is expected across both places, since each kind reports its error in
        // only one of them.
        EXPECT_LE(shown.size() + sent.size(), 1u);
        if (!shown.empty()) return shown.front().number;
        if (!sent.empty()) return sent.front();
        return std::nullopt;
    }

    recordingConsole console;
    // Shared with the request tasks that are started with it; the loop below replaces it so each
    // case starts with no answers or errors.
    std::shared_ptr<recordingRequester> requester = std::make_shared<recordingRequester>();
};

TEST_F(triggeredTasks, aDriverMessageTaskReadsTheMessage) {
    // The driver is "RTU", the message "ALARM" and the buffer "A", byte FF, "7". BUFFER(2) reads
    // the second byte unsigned, 255. BUFFER(4) is past the three bytes and gives -1.
    runAs([&](const gprogram& p) { return sclDriverMessageTask::start(p, {gstr("RTU"), gstr("ALARM"), gstr("A\xff" "7")}, console); },
          "PRINT BUFFER$; \"|\"; TRIGGER$; \"|\"; TRIGGERDRV$; \"|\"; TRIGGERMSG$; \"|\"; BUFFER(2); \"|\"; BUFFER(4)");
    EXPECT_EQ(console.output(), "A\xff" "7|ALARM|RTU|ALARM|255|-1");
    EXPECT_EQ(reported(), std::nullopt);
}

TEST_F(triggeredTasks, eachKindForbidsWhatItCannotAnswer) {
    using starter = std::function<bool(const gprogram&)>;
    const starter plain = [&](const gprogram& p) { return sclThreadTask::start(p, {}, console); };
    const starter message = [&](const gprogram& p) {
        return sclDriverMessageTask::start(p, {gstr("RTU"), gstr("ALARM"), gstr("A1")}, console);
    };
    const starter unnamedMessage = [&](const gprogram& p) {
        return sclDriverMessageTask::start(p, {gstr("RTU"), gstr(""), gstr("A1")}, console);
    };
    const starter reroz = [&](const gprogram& p) {
        return sclRerozRequestTask::start(p, gstr("REQ7"), requester, console);
    };
    const starter remote = [&](const gprogram& p) {
        return sclRemoteRequestTask::start(p, {gstr("a"), gstr("b")}, requester, console);
    };
    // Each case holds its starter by reference, and the lambdas above live for the whole test.
    // With an empty message name, the buffer functions and TRIGGERMSG$ are forbidden while
    // TRIGGER$ and TRIGGERDRV$ both give "RTU". The GOTO 999 cases jump to a missing line only
    // when the test fails, and then end with unknownLineNumber. The reroz TRIGGER$ is the request
    // "REQ7". A third RTSPRM$ of two parameters adds nothing to "ab", and RTSPRM$(0) is refused.
    const struct {
        const char* kind;
        const starter& start;
        const char* program;
        std::optional<sclErr> error;
    } cases[] = {
        {"plain", plain, "X$ = TRIGGER$", sclErr::inappropriateFunction},
        {"plain", plain, "X = BUFFER(1)", sclErr::inappropriateFunction},
        {"plain", plain, "RTSSEND \"x\"", sclErr::inappropriateCommand},
        {"message", message, "X$ = RTSPRM$(1)", sclErr::inappropriateFunction},
        {"message", message, "SABUSREPLY \"x\"", sclErr::inappropriateCommand},
        {"unnamed message", unnamedMessage, "X = BUFFER(1)", sclErr::inappropriateFunction},
        {"unnamed message", unnamedMessage, "X$ = BUFFER$", sclErr::inappropriateFunction},
        {"unnamed message", unnamedMessage, "X$ = TRIGGERMSG$", sclErr::inappropriateFunction},
        {"unnamed message", unnamedMessage, "IF TRIGGER$ + TRIGGERDRV$ <> \"RTURTU\" THEN GOTO 999", std::nullopt},
        {"reroz", reroz, "PRINT 1", sclErr::inappropriateCommand},
        {"reroz", reroz, "INPUT X", sclErr::inappropriateCommand},
        {"reroz", reroz, "RTSERROR \"x\"", sclErr::inappropriateCommand},
        {"reroz", reroz, "X$ = TRIGGERDRV$", sclErr::inappropriateFunction},
        {"reroz", reroz, "IF TRIGGER$ <> \"REQ7\" THEN GOTO 999", std::nullopt},
        {"reroz", reroz, "IF TRIGGER$ <> \"OTHER\" THEN GOTO 999", sclErr::unknownLineNumber},
        {"remote", remote, "INFO \"x\"", sclErr::inappropriateCommand},
        {"remote", remote, "SABUSERROR \"x\"", sclErr::inappropriateCommand},
        {"remote", remote, "X$ = TRIGGER$", sclErr::inappropriateFunction},
        {"remote", remote, "IF RTSPRM$(1) + RTSPRM$(2) + RTSPRM$(3) <> \"ab\" THEN GOTO 999", std::nullopt},
        {"remote", remote, "X$ = RTSPRM$(0)", sclErr::positiveIntegerExpected},
    };
    // The console is cleared and the requester replaced for each case, so reported() sees only
    // this case's error.
    for (const auto& c : cases) {
        console.clear();
        requester = std::make_shared<recordingRequester>();
        runAs(c.start, c.program);
        EXPECT_EQ(reported(), c.error) << c.kind << ": " << c.program;
    }
}

// Each runAs waits for its task, so the three tasks' answers reach the one requester in this
// order. "A", "B" gives "A B", "E"; 1 gives "E1", and the RTSSEND comma gives a tab.
TEST_F(triggeredTasks, eachRequestKindHandsItsAnswersToItsRequester) {
    runAs([&](const gprogram& p) { return sclRerozRequestTask::start(p, gstr("REQ7"), requester, console); },
          "SABUSREPLY \"A\", \"B\"");
    runAs([&](const gprogram& p) { return sclRerozRequestTask::start(p, gstr("REQ8"), requester, console); },
          "SABUSERROR \"E\"; 1");
    runAs([&](const gprogram& p) { return sclRemoteRequestTask::start(p, {gstr("p")}, requester, console); },
          "RTSSEND RTSPRM$(1), 2\nRTSERROR \"x\"");
    EXPECT_EQ(requester->given(), (std::vector<std::string>{"reply:A B", "buserror:E1", "send:p\t2", "error:x"}));
    EXPECT_EQ(reported(), std::nullopt);
}

TEST_F(triggeredTasks, aRemoteRequestSendsItsErrorBackInsteadOfShowingIt) {
    // The remote kind sends its unknownLineNumber to the requester and shows nothing on the
    // console.
    runAs([&](const gprogram& p) { return sclRemoteRequestTask::start(p, {}, requester, console); }, "GOTO 999");
    EXPECT_TRUE(console.reports().empty());
    EXPECT_EQ(requester->reports(), std::vector<sclErr>{sclErr::unknownLineNumber});
}

// A data processor's result, as text: number/whole/text/flag, "-" for absent, or
// "error N" when the program failed.
std::string process(const std::string& text, std::string_view field, recordingConsole& errors,
                    bool reportFailure = true) {
    const std::unique_ptr<gprogram> program = testProgram(text);
    // Runs the program as a data processor of its station over the field text. Failures go to
    // errors only when reportFailure is set.
    const gprocessorResult result = sclDataProcessors(program->station(), errors).run(*program, field, reportFailure);
    if (result.failed) return "failed";
    // Shows "-" for an absent value, a gstr by its bytes, and a number through std::to_string, so
    // the double 42 shows as 42.000000.
    auto show = [](const auto& value) {
        if (!value) return std::string("-");
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, gstr>) return std::string(value->view());
        else return std::to_string(*value);
    };
    return show(result.number) + "/" + show(result.whole) + "/" + show(result.text) + "/" + show(result.flag);
}

TEST(dataProcessor, getsItsFieldAndLeavesItsResult) {
    recordingConsole errors;
    // "21" times 2 gives both a number and a whole value. -2.5 has no whole value. A text result
    // and a flag fill only their own slot. A program that sets no result leaves all four absent.
    const struct {
        const char* program;
        const char* field;
        const char* result;
    } cases[] = {
        {"RESULT = FIELD * 2", "21", "42.000000/42/-/-"},
        {"RESULT = FIELD", " -2.5 ", "-2.500000/-/-/-"},
        {"RESULT = 4294967295", "", "4294967295.000000/4294967295/-/-"},
        {"RESULT$ = FIELD$ + \"!\"", "ab", "-/-/ab!/-"},
        {"RESULT% = FIELD$ = \"1\"", "1", "-/-/-/1"},
        {"IF FIELD = 0 THEN RESULT = 1", "x7", "1.000000/1/-/-"},  // FIELD is absent: a new variable, 0
        {"X = 1", "5", "-/-/-/-"},
        {"PRINT 1", "5", "failed"},
        {"DELAY 1", "5", "failed"},
        {"RUN \"P\"", "5", "failed"},
        {"X = FLEN(1)", "5", "failed"},
        {"X$ = BUFFER$", "5", "failed"},
        {"10 GOTO 10", "5", "failed"},
    };
    for (const auto& c : cases) EXPECT_EQ(process(c.program, c.field, errors), c.result) << c.program;
    std::vector<sclErr> numbers;
    // The six failing programs report in table order: three refused commands, two refused
    // functions, then the endless loop's exceeded budget.
    for (const auto& r : errors.reports()) numbers.push_back(r.number);
    EXPECT_EQ(numbers, (std::vector<sclErr>{sclErr::inappropriateCommand, sclErr::inappropriateCommand,
                                            sclErr::inappropriateCommand, sclErr::inappropriateFunction,
                                            sclErr::inappropriateFunction, sclErr::instructionLimitExceeded}));
}

// With reportFailure false, the failure is still returned but nothing reaches errors.
TEST(dataProcessor, reportsAFailureOnlyWhenAsked) {
    recordingConsole errors;
    EXPECT_EQ(process("PRINT 1", "", errors, /*reportFailure*/ false), "failed");
    EXPECT_TRUE(errors.reports().empty());
}

}  // namespace
}  // namespace korval::test
