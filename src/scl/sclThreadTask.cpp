// The plain thread task, the console of the station computer, and the process-wide
// running list, stop events, start condition and processor-time total.
#include "scl/sclThreadTask.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <system_error>
#include <memory>
#include <thread>
#include <utility>

#include "foundation/gevent.h"
#include "foundation/gguarded.h"
#include "foundation/messageText.h"
#include "platform/dialogForm.h"
#include "platform/operatorInterface.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"

namespace korval {

namespace {

// String-table texts 59027 to 59030.
constexpr std::string_view errorReportText = "Il y a eu l'erreur suivante dans le programme SCL « ^1 » :\n\n\t^2";
constexpr std::string_view oneStillRunningText =
    "La télécommande ^1 est encore en progrès, et elle ne semble pas vouloir se terminer. Voulez-vous la forcer de "
    "terminer ?";
constexpr std::string_view severalStillRunningText =
    "Les télécommandes suivantes sont encore en progrès, et elles ne semblent pas vouloir se terminer :\n\n^1\n "
    "Voulez-vous les forcer de terminer ?";
// One line per running name; the lines are joined into severalStillRunningText's ^1.
constexpr std::string_view stillRunningLineText = "\t^1\n";

// A task is known by its address, kept as a number: the entry outlives the task,
// which is destroyed before it leaves the list.
using taskIdentity = std::uintptr_t;

// The number is only compared, never turned back into a pointer, which is what allows runOnThread
// to use it after deleting the task.
taskIdentity identityOf(const sclThreadTask* task) { return reinterpret_cast<taskIdentity>(task); }

struct runningTask {
    taskIdentity task;
    gstr name;
};

// totalNs sums the thread processor time that accountTime charges; since marks the start of the
// window that processorShare divides by, reset by allowStarts.
struct processorTime {
    uint64_t totalNs = 0;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
};

// Invariants: idle is set exactly when running is empty (both changed under the
// running lock); forced is set only while askedToEnd is; while askedToEnd is set no
// task is added.
struct threadTaskState {
    // The list starts empty, so idle starts set to keep the invariant.
    threadTaskState() { idle.set(); }
    gguarded<std::vector<runningTask>> running;
    gevent idle;
    gevent askedToEnd;  // the soft stop
    gevent forced;      // the force stop
    gguarded<processorTime> processor;
};

// Never destroyed: a detached task thread may still be leaving its last lock when
// the process exits.
threadTaskState& state() {
    // A function-local static is initialised once even when several threads call first.
    static auto* shared = new threadTaskState;
    return *shared;
}

void leaveRunningList(taskIdentity task) {
    threadTaskState& shared = state();
    shared.running.withLocked([&](std::vector<runningTask>& running) {
        // Removal and setting idle happen under one lock, so launch cannot add an entry between
        // them and leave idle set with a task running.
        std::erase_if(running, [task](const runningTask& entry) { return entry.task == task; });
        if (running.empty()) shared.idle.set();
    });
}

uint64_t threadProcessorNs() {
    timespec now{};
    // CLOCK_THREAD_CPUTIME_ID measures only the calling thread, so runOnThread and accountTime
    // must run on the task's own thread.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Nanoseconds: 2 s and 500 ns give 2000000500.
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

}  // namespace

gstr sclErrorReportText(const sclTask& task, const sclError& error) {
    // ^1 receives the program name and ^2 the text of the error number.
    return fillMessage(errorReportText, {task.programName().view(), sclErrorText(error.number)});
}

// The base console declines every question: confirm and input answer false and dialog answers
// cancelled, so the program sees an operator who said no.
bool sclThreadConsole::confirm(const sclTask&, sclQuestionStyle, const gstr&) { return false; }
bool sclThreadConsole::input(const sclTask&, const gstr&, gstr&) { return false; }
int32_t sclThreadConsole::dialog(const sclTask&, gdialogForm&) { return gdialogCancelled; }

// Every kind shows an OK box; only the error kind uses the error icon.
void sclOperatorConsole::print(const sclTask&, sclPrintKind kind, const gstr& text) {
    operator_.messageBox(text.view(), gmessageButtons::Ok,
                         kind == sclPrintKind::error ? gmessageIcon::Error : gmessageIcon::Information);
}

// The style is not used: ASK and CONFIRM both show a Yes/No box, and only Yes counts as agreement.
bool sclOperatorConsole::confirm(const sclTask&, sclQuestionStyle, const gstr& question) {
    return operator_.messageBox(question.view(), gmessageButtons::YesNo, gmessageIcon::Question) ==
           gmessageAnswer::Yes;
}

int32_t sclOperatorConsole::dialog(const sclTask&, gdialogForm& form) { return operator_.showDialog(form); }

void sclOperatorConsole::reportError(const sclTask& task, const sclError& error) {
    operator_.messageBox(sclErrorReportText(task, error).view(), gmessageButtons::Ok, gmessageIcon::Error);
}

sclThreadTask::sclThreadTask(const gprogram& program, const sclProgramArguments& arguments,
                             sclThreadConsole& console)
    : console_(console), task_(program, arguments, *this) {}

bool sclThreadTask::start(const gprogram& program, const sclProgramArguments& arguments, sclThreadConsole& console,
                          uint32_t delayMs) {
    // launch takes ownership at once; if it refuses, the unique_ptr destroys the task before start
    // returns false.
    return launch(std::unique_ptr<sclThreadTask>(new sclThreadTask(program, arguments, console)), delayMs);
}

bool sclThreadTask::launch(std::unique_ptr<sclThreadTask> task, uint32_t delayMs) {
    threadTaskState& shared = state();
    // The check and the insertion share the lock that askToEnd and forceToEnd set askedToEnd
    // under, so no task enters after a stop request. The list also holds at most
    // sclThreadTasks::maximumRunning entries.
    const bool entered = shared.running.withLocked([&](std::vector<runningTask>& running) {
        if (shared.askedToEnd.isSet() || running.size() >= sclThreadTasks::maximumRunning) return false;
        running.push_back({identityOf(task.get()), task->task_.programName()});
        shared.idle.reset();
        return true;
    });
    if (!entered) return false;
    try {
        // The thread gets a raw pointer while the unique_ptr still owns the task, so if the thread
        // cannot be created the task is removed from the list and then destroyed by the
        // unique_ptr.
        std::thread([owned = task.get(), delayMs] { owned->runOnThread(delayMs); }).detach();
    } catch (const std::system_error&) {
        leaveRunningList(identityOf(task.get()));
        return false;
    }
    // Ownership is released only after the thread is running; from here runOnThread deletes the
    // task.
    task.release();  // the thread owns it now
    return true;
}

void sclThreadTask::runOnThread(uint32_t delayMs) {
    threadTaskState& shared = state();
    // Baseline for accountTime, so the first charge covers only this thread's work since it
    // started.
    accountedNs_ = threadProcessorNs();
    // A start delay is spent waiting on the soft stop: if programs are asked to end during the
    // delay, the program never runs but still goes through the ending steps below. A delay of 0
    // skips the wait.
    if (delayMs == 0 || !shared.askedToEnd.waitFor(std::chrono::milliseconds(delayMs))) {
        try {
            task_.run();
            task_.handOverPendingLine();
        } catch (const sclError& error) {
            // Runs before reportError, so the pending output is handed over before the error is
            // shown.
            task_.handOverPendingLine();
            reportError(error, task_);
        } catch (const char* internal) {
            std::fprintf(stderr, "%s: internal error: %s\n", task_.programName().c_str(), internal);
        } catch (const std::exception& fault) {
            std::fprintf(stderr, "%s: internal error: %s\n", task_.programName().c_str(), fault.what());
        }
    }
    // taskEnded and accountTime both need the task, so they come before the delete.
    console_.taskEnded(task_);
    accountTime();
    // The identity is taken before the delete; this must not be used afterwards.
    const taskIdentity self = identityOf(this);
    delete this;
    // Leaving the list is the last step, so waitForAll and forceToEnd see a task as ended only
    // once its object is gone.
    leaveRunningList(self);
}

const sclKeywordSet& sclThreadTask::forbiddenCommands() const { return sclPlainForbiddenCommands(); }

const sclKeywordSet& sclThreadTask::forbiddenFunctions() const { return sclPlainForbiddenFunctions(); }

bool sclThreadTask::mustStop(uint32_t timeoutMs) {
    // Only the force stop ends a program between statements; with timeout 0 this is a poll.
    return state().forced.waitFor(std::chrono::milliseconds(timeoutMs));
}

bool sclThreadTask::wait(uint32_t milliseconds) {
    return !state().forced.waitFor(std::chrono::milliseconds(milliseconds));
}

bool sclThreadTask::waitUnlessAsked(uint32_t milliseconds) {
    // Since forced is set only while askedToEnd is set, a force stop also cuts this wait short.
    return !state().askedToEnd.waitFor(std::chrono::milliseconds(milliseconds));
}

void sclThreadTask::accountTime() {
    const uint64_t now = threadProcessorNs();
    // Charges the time since the previous charge and moves the baseline, so each nanosecond is
    // counted once.
    const uint64_t used = now - accountedNs_;
    accountedNs_ = now;
    // Many task threads add to the one total, so the addition is made under its lock.
    state().processor.withLocked([used](processorTime& processor) { processor.totalNs += used; });
}

void sclThreadTask::reportError(const sclError& error, const sclTask& task) { console_.reportError(task, error); }

void sclThreadTask::doPrint(sclPrintKind kind, const gstr& text) { console_.print(task_, kind, text); }

bool sclThreadTask::doConfirm(sclQuestionStyle style, const gstr& question) {
    return console_.confirm(task_, style, question);
}

bool sclThreadTask::doInput(const gstr& prompt, gstr& value) { return console_.input(task_, prompt, value); }

int32_t sclThreadTask::doDialog(gdialogForm& form) { return console_.dialog(task_, form); }

namespace sclThreadTasks {

std::vector<gstr> runningNames() {
    // Copies the names under the lock, so the caller gets a snapshot that later starts and ends do
    // not change.
    return state().running.withLocked([](const std::vector<runningTask>& running) {
        std::vector<gstr> names;
        for (const runningTask& entry : running) names.push_back(entry.name);
        return names;
    });
}

// True when the list became empty within waitMs.
bool waitForAll(uint32_t waitMs) { return state().idle.waitFor(std::chrono::milliseconds(waitMs)); }

bool askToEnd(uint32_t waitMs) {
    threadTaskState& shared = state();
    // Set under the running lock so that no launch can pass its check afterwards. The flag stays
    // set until allowStarts, whatever waitForAll returns.
    shared.running.withLocked([&](std::vector<runningTask>&) { shared.askedToEnd.set(); });
    return waitForAll(waitMs);
}

bool forceToEnd(goperatorInterface* askFirst) {
    threadTaskState& shared = state();
    shared.running.withLocked([&](std::vector<runningTask>&) { shared.askedToEnd.set(); });
    // With nothing running the stop is already complete, and the operator is not asked.
    if (shared.idle.isSet()) return true;
    if (askFirst) {
        // The names are read again and may be empty if the tasks ended meanwhile; then no question
        // is asked and the force stop goes ahead.
        const std::vector<gstr> names = runningNames();
        if (!names.empty() &&
            askFirst->messageBox(forceQuitQuestion(names).view(), gmessageButtons::YesNo, gmessageIcon::Question) ==
                gmessageAnswer::No) {
            // The operator declined: the soft stop is withdrawn, so new tasks can start again.
            shared.askedToEnd.reset();
            return false;
        }
    }
    // Waits with no timeout until the last task leaves the list. forced is then cleared but
    // askedToEnd stays set, so starts stay refused until allowStarts.
    shared.forced.set();
    shared.idle.wait();
    shared.forced.reset();
    return true;
}

// A zero timeout only polls the force stop.
bool forcedToEnd() { return state().forced.waitFor(std::chrono::milliseconds(0)); }

gstr forceQuitQuestion(const std::vector<gstr>& names) {
    // Reaching this with no names is an internal error, thrown as a bare string.
    if (names.empty()) throw "no task in sclThreadTask::makeForceQuitDialogMessage()";
    if (names.size() == 1) return fillMessage(oneStillRunningText, {names.front().view()});
    std::string list;
    for (const gstr& name : names) appendMessage(list, stillRunningLineText, {name.view()});
    return fillMessage(severalStillRunningText, {list});
}

void allowStarts() {
    threadTaskState& shared = state();
    shared.running.withLocked([&](std::vector<runningTask>&) {
        shared.forced.reset();
        shared.askedToEnd.reset();
    });
    // Clears the total and restarts since, so processorShare measures from this call.
    shared.processor.withLocked([](processorTime& processor) { processor = processorTime{}; });
}

double processorShare() {
    return state().processor.withLocked([](const processorTime& processor) {
        const auto elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - processor.since);
        // Processor time as a percentage of elapsed time: 0.5 s used over 2 s gives 25. Several
        // threads running in parallel can push it past 100. An elapsed time of zero gives 0.
        return elapsed.count() > 0 ? 100.0 * double(processor.totalNs) / elapsed.count() : 0.0;
    });
}

uint64_t processorNanoseconds() {
    return state().processor.withLocked([](const processorTime& processor) { return processor.totalNs; });
}

}  // namespace sclThreadTasks

}  // namespace korval
