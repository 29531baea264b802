// The answers to requests: SABUSREPLY and SABUSERROR (strict list, one answer) and
// RTSSEND and RTSERROR (handed over when not empty), run in a kind of task that
// allows them and records what it was handed; STARTNET and STOPNET.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scl/sclTask.h"
#include "scl/sclTaskEnvironment.h"
#include "sclRunner.h"

namespace korval::test {
namespace {

// The environment handed to the task. Its own forbidden sets are empty. It records each answer as
// "reply:", "error:" or "send:" followed by the text, so one vector shows bus and RTS answers in
// the order they came.
class answeringKind final : public sclTaskEnvironment {
public:
    // program is declared before task, so it already exists when task is constructed from
    // *program; moving the fields would build the task over a null program.
    explicit answeringKind(std::string_view text) : program(testProgram(text)), task(*program, {}, *this) {}

    // 1000 instructions is far more than any program in the table runs.
    int64_t defaultInstructionLimit() const override { return 1000; }
    const sclKeywordSet& forbiddenCommands() const override { return none; }
    const sclKeywordSet& forbiddenFunctions() const override { return none; }
    bool mustStop(uint32_t) override { return false; }
    // Keeps the error number and turns its position into the 1-based program line, for example 2
    // for the second statement of "SABUSREPLY \"A\"\nSABUSREPLY \"B\"".
    void reportError(const sclError& error, const sclTask& running) override {
        reported = error.number;
        line = running.lineOf(error.position);
    }
    // Any bus answer other than reply is labelled "error:", which is the same label RTSERROR gets.
    // A case tells them apart only by the statement it runs.
    void writeRerozData(sclBusAnswer kind, const gstr& data) override {
        answers.push_back((kind == sclBusAnswer::reply ? "reply:" : "error:") + std::string(data.view()));
    }
    void doRtsMessage(sclRtsKind kind, const gstr& text) override {
        answers.push_back((kind == sclRtsKind::send ? "send:" : "error:") + std::string(text.view()));
    }

    // An sclError thrown out of the run is routed to reportError, as a thread kind would route it.
    // Other exceptions leave run and fail the test.
    void run() {
        try {
            task.run();
        } catch (const sclError& error) {
            reportError(error, task);
        }
    }

    const sclKeywordSet none;
    std::unique_ptr<gprogram> program;
    sclTask task;
    std::vector<std::string> answers;
    // Stays empty when the program ends normally; compared as a whole with the case's expected
    // error.
    std::optional<sclErr> reported;
    uint32_t line = 0;
};

// One table line: the program, the answers expected in order, the error it should end with, and
// that error's line, which is ignored when no error is expected.
struct answerCase {
    const char* program;
    std::vector<std::string> answers;
    std::optional<sclErr> error;
    uint32_t line;
    // Lets gtest name a failing instance by its program text.
    friend void PrintTo(const answerCase& c, std::ostream* out) { *out << c.program; }
};

class requestAnswers : public ::testing::TestWithParam<answerCase> {};

TEST_P(requestAnswers, handTheirTextsOverOrFail) {
    const answerCase& c = GetParam();
    // A fresh kind for each case, so answers and errors never carry over.
    answeringKind kind(c.program);
    kind.run();
    EXPECT_EQ(kind.answers, c.answers);
    EXPECT_EQ(kind.reported, c.error);
    if (c.error) {
        EXPECT_EQ(kind.line, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(statements, requestAnswers, ::testing::Values(
    answerCase{"SABUSREPLY \"A\", \"B\"", {"reply:A B"}, {}, 0},
    answerCase{"SABUSREPLY \"A\"; 1, TRUE%", {"reply:A1 vrai"}, {}, 0},
    answerCase{"SABUSERROR \"bad\"", {"error:bad"}, {}, 0},
    answerCase{"SABUSREPLY \"A\"\nSABUSREPLY \"B\"", {"reply:A"}, sclErr::secondBusReply, 2},
    answerCase{"SABUSREPLY \"A\"\nSABUSERROR \"B\"", {"reply:A"}, sclErr::secondBusReply, 2},
    answerCase{"SABUSREPLY \"A\" + CHR$(7)", {}, sclErr::nonPrintableCharacters, 1},
    answerCase{"SABUSREPLY \"a\",\nX = 1", {}, sclErr::badExpressionListTermination, 1},
    answerCase{"SABUSERROR \"\xE9\"", {}, sclErr::nonPrintableCharacters, 1},
    answerCase{"RTSSEND \"a\", \"b\"\nRTSSEND \"c\"", {"send:a\tb", "send:c"}, {}, 0},
    answerCase{"RTSERROR \"e\"", {"error:e"}, {}, 0},
    answerCase{"RTSSEND \"\"", {}, {}, 0},
    answerCase{"RTSSEND CHR$(7)", {"send:\a"}, {}, 0},
    answerCase{"STARTNET", {}, sclErr::inappropriateCommand, 1},
    answerCase{"X = 1\nSTOPNET", {}, sclErr::inappropriateCommand, 2},
    answerCase{"STOPNET 1", {}, sclErr::syntaxError, 1}
));

}  // namespace
}  // namespace korval::test
