// sclConsoleTask: the kind of task that runs a program as a plain task on the
// caller's thread, talking to a console: printed texts go to an output stream
// exactly as handed over, INPUT and the questions read lines from an input stream,
// dialogs are declined (a terminal has no dialog window: result 0), errors are
// written as "error N line L: TEXT". Used by `korval-station scl`, the
// tests and the fuzzer.
#pragma once

#include <cstdio>

#include "scl/sclTask.h"
#include "scl/sclTaskEnvironment.h"

namespace korval {

class sclConsoleTask : public sclTaskEnvironment {
public:
    // instructionLimit: the budget when the program names none (negative: unlimited).
    sclConsoleTask(const gprogram& program, const sclProgramArguments& arguments, std::FILE* output,
                   std::FILE* input = nullptr, std::FILE* errors = stderr, int64_t instructionLimit = -1);

    // The running program.
    sclTask& task() { return task_; }

    // Runs the program; an open pending line is handed over at the end. Script
    // errors are reported and answered as false.
    bool runToEnd();
    // Whether anything was written, and whether the last byte written was a line feed.
    bool wroteAnything() const { return wroteAnything_; }
    bool endsWithLineFeed() const { return endsWithLineFeed_; }

    int64_t defaultInstructionLimit() const override { return instructionLimit_; }
    const sclKeywordSet& forbiddenCommands() const override;
    const sclKeywordSet& forbiddenFunctions() const override;
    bool mustStop(uint32_t) override { return false; }
    bool wait(uint32_t milliseconds) override;
    bool waitUnlessAsked(uint32_t milliseconds) override { return wait(milliseconds); }
    void reportError(const sclError& error, const sclTask& task) override;
    void doPrint(sclPrintKind kind, const gstr& text) override;
    bool doConfirm(sclQuestionStyle style, const gstr& question) override;
    bool doInput(const gstr& prompt, gstr& value) override;
    int32_t doDialog(gdialogForm&) override { return gdialogCancelled; }

private:
    void write(const gstr& text);
    bool readLine(gstr& line);

    std::FILE* output_;
    std::FILE* input_;
    std::FILE* errors_;
    int64_t instructionLimit_;
    bool wroteAnything_ = false;
    bool endsWithLineFeed_ = false;
    sclTask task_;  // last: it talks to the console set up above
};

// The statements and functions that a plain program (started by RUN, at start-up,
// on a schedule, a register trigger or from the menu) may not use.
const sclKeywordSet& sclPlainForbiddenCommands();
const sclKeywordSet& sclPlainForbiddenFunctions();

}  // namespace korval
