// Kinds of task: a kind is one class implementing the environment; its rules (the
// statements and functions it forbids, its instruction budget) and its error
// report reach the program running in its sclTask.
#include <gtest/gtest.h>

#include <optional>

#include "scl/sclConsoleTask.h"
#include "sclRunner.h"

namespace korval::test {
namespace {

// A kind that forbids the console statements and a function, with a small budget,
// and keeps the error it is told about.
class quietKind final : public sclTaskEnvironment {
public:
    explicit quietKind(const gprogram& program) : task(program, {}, *this) {}

    int64_t defaultInstructionLimit() const override { return 5; }
    const sclKeywordSet& forbiddenCommands() const override {
        static const sclKeywordSet set = sclKeywordTable::instance().setOf({"PRINT"});
        return set;
    }
    const sclKeywordSet& forbiddenFunctions() const override {
        static const sclKeywordSet set = sclKeywordTable::instance().setOf({"LEN"});
        return set;
    }
    bool mustStop(uint32_t) override { return false; }
    void reportError(const sclError& error, const sclTask& running) override {
        reported = error.number;
        line = running.lineOf(error.position);
    }

    // The outcome of running the program, reported as the thread kinds will.
    void runAndReport() {
        try {
            task.run();
        } catch (const sclError& error) {
            reportError(error, task);
        }
    }

    std::optional<sclErr> reported;
    uint32_t line = 0;
    sclTask task;
};

TEST(taskKinds, setTheRulesOfTheProgramsTheyRun) {
    const struct {
        const char* program;
        std::optional<sclErr> error;
        uint32_t line;
    } cases[] = {
        {"X = 1\nY = 2", std::nullopt, 0},
        {"X = 1\nPRINT X", sclErr::inappropriateCommand, 2},
        {"X = LEN(\"abc\")", sclErr::inappropriateFunction, 1},
        {"X = 1\n10 X = X + 1 : GOTO 10", sclErr::instructionLimitExceeded, 2},
    };
    for (const auto& c : cases) {
        const auto program = testProgram(c.program);
        quietKind kind(*program);
        kind.runAndReport();
        EXPECT_EQ(kind.reported, c.error) << c.program;
        EXPECT_EQ(kind.line, c.line) << c.program;
    }
}

}  // namespace
}  // namespace korval::test
