// sclThreadTask: the plain thread task, a program on a thread of its own (started
// by RUN and by the station's program starts), and the process-wide bookkeeping of
// every running thread task: the running list, the requests to end and the forced
// end, the start condition and the processor time the tasks used.
//
// Threads: each task runs on its own detached thread. startThreadTask, askToEnd,
// forceToEnd and the accounting may be called from any thread. A task is in the
// running list from the moment it is started until its thread has accounted and
// destroyed it, so "the list is empty" means no task touches its program, its
// console or the station any more. While programs are being asked or forced to end
// (from the request until allowStarts), or while sclThreadTasks::maximumRunning
// are running, no new thread task starts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scl/sclTask.h"
#include "scl/sclTaskEnvironment.h"

namespace korval {

class goperatorInterface;

// Where a thread task's console and dialog statements and its errors go. Called on
// the task's thread, by several tasks at once; it outlives the tasks it serves.
class sclThreadConsole {
public:
    virtual ~sclThreadConsole() = default;
    // PRINT, INFO, ERRMSG hand their text over.
    virtual void print(const sclTask& task, sclPrintKind kind, const gstr& text) = 0;
    // The questions. A console without an operator declines them, as here.
    // ASK, CONFIRM: true when the operator agreed.
    virtual bool confirm(const sclTask& task, sclQuestionStyle style, const gstr& question);
    // INPUT: true when accepted, value then holds the text.
    virtual bool input(const sclTask& task, const gstr& prompt, gstr& value);
    // DIALOG: the form's result, the operator's entries in its values.
    virtual int32_t dialog(const sclTask& task, gdialogForm& form);
    // A script error ended the program.
    virtual void reportError(const sclTask& task, const sclError& error) = 0;
    // The task is about to be destroyed, however it ended (after its error was
    // reported); nothing of it may be kept.
    virtual void taskEnded(const sclTask& task) { (void)task; }
};

// The station computer's console: the operator interface's message boxes and
// dialogs. INPUT is declined (a message box has no edit field); an error is
// message 59027.
class sclOperatorConsole final : public sclThreadConsole {
public:
    explicit sclOperatorConsole(goperatorInterface& operatorInterface) : operator_(operatorInterface) {}
    void print(const sclTask& task, sclPrintKind kind, const gstr& text) override;
    bool confirm(const sclTask& task, sclQuestionStyle style, const gstr& question) override;
    int32_t dialog(const sclTask& task, gdialogForm& form) override;
    void reportError(const sclTask& task, const sclError& error) override;

private:
    goperatorInterface& operator_;
};

// The text of message 59027 for an error of that task.
gstr sclErrorReportText(const sclTask& task, const sclError& error);

// A program on a thread of its own. The plain thread task is this class; the
// other thread kinds (sclTriggeredTasks.h) derive from it and differ only in their
// rules and in what they answer about their start.
class sclThreadTask : public sclTaskEnvironment {
public:
    // Starts program with the arguments after a start delay (cut short, without
    // running the program, when programs are asked to end). False when the start
    // condition forbids new thread tasks. The program and the console outlive it.
    static bool start(const gprogram& program, const sclProgramArguments& arguments, sclThreadConsole& console,
                      uint32_t delayMs = 0);

    int64_t defaultInstructionLimit() const override { return -1; }
    const sclKeywordSet& forbiddenCommands() const override;
    const sclKeywordSet& forbiddenFunctions() const override;
    bool mustStop(uint32_t timeoutMs) override;
    bool wait(uint32_t milliseconds) override;
    bool waitUnlessAsked(uint32_t milliseconds) override;
    void accountTime() override;
    void reportError(const sclError& error, const sclTask& task) override;
    void doPrint(sclPrintKind kind, const gstr& text) override;
    bool doConfirm(sclQuestionStyle style, const gstr& question) override;
    bool doInput(const gstr& prompt, gstr& value) override;
    int32_t doDialog(gdialogForm& form) override;
    sclThreadConsole* threadConsole() override { return &console_; }

protected:
    sclThreadTask(const gprogram& program, const sclProgramArguments& arguments, sclThreadConsole& console);
    // Enters a task of any thread kind in the running list and starts its thread,
    // which then owns it; false (and the task is destroyed) when the start condition
    // forbids it.
    static bool launch(std::unique_ptr<sclThreadTask> task, uint32_t delayMs);
    const sclTask& task() const { return task_; }

private:
    void runOnThread(uint32_t delayMs);

    sclThreadConsole& console_;
    uint64_t accountedNs_ = 0;  // the thread's processor time at the last accounting
    sclTask task_;              // last: it talks to the console set up above
};

// The process-wide bookkeeping of thread tasks.
namespace sclThreadTasks {

// At most this many thread tasks run at once: a program that RUNs itself twice
// over would otherwise fill the machine with threads. A RUN beyond it starts
// nothing, as while the station closes.
constexpr size_t maximumRunning = 256;

// Display names of the running thread tasks.
std::vector<gstr> runningNames();
// Waits up to waitMs for every running thread task to end by itself; true when
// none is left running.
bool waitForAll(uint32_t waitMs);
// Asks running programs to end, and waits up to waitMs for them to. True when none
// is left running.
bool askToEnd(uint32_t waitMs = 10000);
// Forces the programs still running to end and waits until they have. Unless
// without asking, the operator is asked first (59028 or 59029); on no, the request
// to end is withdrawn and the answer is false: the station may not close.
bool forceToEnd(goperatorInterface* askFirst);
// True while programs are being forced to end: whatever a task waits for outside
// the statement loop (a remote computer's answer) is given up.
bool forcedToEnd();
// The force-quit question for the names (one or more).
gstr forceQuitQuestion(const std::vector<gstr>& names);
// Lets thread tasks start again after programs were asked or forced to end; also
// clears the processor-time total and restarts its count.
void allowStarts();
// Processor time of the thread tasks since counting started, in percent of the
// time elapsed (of one processor).
double processorShare();
// The same count as processor time, in nanoseconds, for shares over a shorter time.
uint64_t processorNanoseconds();

}  // namespace sclThreadTasks

}  // namespace korval
