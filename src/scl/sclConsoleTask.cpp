// The console task: output written through as handed over, input read by lines,
// errors as "error N line L: TEXT".
#include "scl/sclConsoleTask.h"

#include <chrono>
#include <thread>

#include "scl/program.h"

namespace korval {

const sclKeywordSet& sclPlainForbiddenCommands() {
    // A function-local static is built once, on the first call, and every later call returns the
    // same set.
    static const sclKeywordSet set = sclKeywordTable::instance().setOf({"RTSERROR", "RTSSEND", "SABUSERROR", "SABUSREPLY"});
    return set;
}

const sclKeywordSet& sclPlainForbiddenFunctions() {
    static const sclKeywordSet set =
        sclKeywordTable::instance().setOf({"BUFFER", "BUFFER$", "RTSPRM$", "TRIGGER$", "TRIGGERDRV$", "TRIGGERMSG$"});
    return set;
}

// Members are initialized in declaration order, and task_ is declared last. The streams and the
// limit are therefore already set when sclTask is constructed with *this as its environment.
sclConsoleTask::sclConsoleTask(const gprogram& program, const sclProgramArguments& arguments, std::FILE* output,
                               std::FILE* input, std::FILE* errors, int64_t instructionLimit)
    : output_(output),
      input_(input),
      errors_(errors),
      instructionLimit_(instructionLimit),
      task_(program, arguments, *this) {}

const sclKeywordSet& sclConsoleTask::forbiddenCommands() const { return sclPlainForbiddenCommands(); }

const sclKeywordSet& sclConsoleTask::forbiddenFunctions() const { return sclPlainForbiddenFunctions(); }

// Sleeps for the full time and always answers true, so a wait is never reported as cut short.
bool sclConsoleTask::wait(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return true;
}

// Without an error stream nothing is reported. The flush puts the message out at once rather than
// leaving it buffered.
void sclConsoleTask::reportError(const sclError& error, const sclTask& task) {
    if (!errors_) return;
    std::fprintf(errors_, "error %d line %u: %s\n", sclErrorNumber(error.number), task.lineOf(error.position),
                 sclErrorText(error.number));
    std::fflush(errors_);
}

void sclConsoleTask::doPrint(sclPrintKind, const gstr& text) { write(text); }

// The question is shown; an answer starting with o, O, y or Y agrees.
bool sclConsoleTask::doConfirm(sclQuestionStyle, const gstr& question) {
    write(question);
    gstr answer;
    if (!readLine(answer)) return false;
    const char first = answer.isEmpty() ? '\0' : answer[0];
    return first == 'o' || first == 'O' || first == 'y' || first == 'Y';
}

bool sclConsoleTask::doInput(const gstr& prompt, gstr& value) {
    write(prompt);
    return readLine(value);
}

// The pending line is handed over on both paths. On an error it goes out before the report, so the
// program's output comes before the error text.
bool sclConsoleTask::runToEnd() {
    try {
        task_.run();
    } catch (const sclError& error) {
        task_.handOverPendingLine();
        reportError(error, task_);
        return false;
    }
    task_.handOverPendingLine();
    return true;
}

// Empty texts are skipped, so endsWithLineFeed_ always describes the last byte actually written,
// and text[length - 1] is never read on an empty text.
void sclConsoleTask::write(const gstr& text) {
    if (text.isEmpty() || !output_) return;
    std::fwrite(text.c_str(), 1, text.length(), output_);
    wroteAnything_ = true;
    endsWithLineFeed_ = text[text.length() - 1] == '\n';
}

// One line without its line end; false at the end of the input.
bool sclConsoleTask::readLine(gstr& line) {
    if (!input_) return false;
    char* buffer = nullptr;
    size_t capacity = 0;
    // getline allocates the buffer itself, and it is freed on both the failing path and the normal
    // one. Every trailing '\n' and '\r' is stripped: "yes\r\n" has length 5 and keeps 3, while a
    // bare "\n" gives an empty line and still returns true.
    const ssize_t length = getline(&buffer, &capacity, input_);
    if (length < 0) {
        std::free(buffer);
        return false;
    }
    size_t kept = static_cast<size_t>(length);
    while (kept > 0 && (buffer[kept - 1] == '\n' || buffer[kept - 1] == '\r')) --kept;
    line.assign(buffer, static_cast<uint32_t>(kept));
    std::free(buffer);
    return true;
}

}  // namespace korval
