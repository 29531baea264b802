// The driver-message, RERoz request and remote request tasks: their rules and their
// answers about what started them.
#include "scl/sclTriggeredTasks.h"

#include <utility>

namespace korval {

namespace {

// The single keyword table from which every rule set below is built.
const sclKeywordTable& keywords() { return sclKeywordTable::instance(); }

// The console and dialog statements, which a task answering a request from afar has
// nobody to show to.
sclKeywordSet consoleAndDialogStatements() {
    // Builds a new set on each call; the callers keep the result in function-local statics, so it
    // is built once per caller, on first use. Both request tasks forbid these statements plus
    // their own pair.
    return keywords().setOf({"ASK",     "BUTTON",   "BUTTON0", "CANCELBTN", "CHKBOX",  "CLOSE",   "CONFIRM",
                             "DIALOG",  "DLGERROR", "DLGLINE", "DLGTEXT",   "DLGTITLE", "INPUT",   "INTEDIT",
                             "PRINT",   "PROMPT",   "ERRMSG",  "INFO",      "LIST",    "LIST0",   "LITEM",
                             "MENU",    "MENU0",    "MITEM",   "NUMEDIT",   "PWDEDIT", "PWDEDIT0", "RDBTN",
                             "RDGRP",   "RDGRP0",   "SLIST",   "SLIST0",    "STREDIT", "STREDIT0"});
}

}  // namespace

sclDriverMessageTask::sclDriverMessageTask(const gprogram& program, sclMessageTrigger trigger,
                                           sclThreadConsole& console)
    : sclThreadTask(program, {}, console), trigger_(std::move(trigger)) {}

// Launches with no start delay; when the start condition forbids it, launch destroys the task and
// the answer is false.
bool sclDriverMessageTask::start(const gprogram& program, sclMessageTrigger trigger, sclThreadConsole& console) {
    return launch(std::unique_ptr<sclThreadTask>(new sclDriverMessageTask(program, std::move(trigger), console)), 0);
}

const sclKeywordSet& sclDriverMessageTask::forbiddenFunctions() const {
    static const sclKeywordSet named = keywords().setOf({"RTSPRM$"});
    static const sclKeywordSet unnamed = keywords().setOf({"RTSPRM$", "BUFFER", "BUFFER$", "TRIGGERMSG$"});
    // The trigger chooses the set. With a message name, only RTSPRM$ is forbidden. With an empty
    // name, BUFFER, BUFFER$ and TRIGGERMSG$ are forbidden as well. Both sets are statics shared by
    // every driver-message task.
    return trigger_.message.isEmpty() ? unnamed : named;
}

sclRerozRequestTask::sclRerozRequestTask(const gprogram& program, gstr request,
                                         std::shared_ptr<sclRerozRequester> requester, sclThreadConsole& console)
    : sclThreadTask(program, {}, console), request_(std::move(request)), requester_(std::move(requester)) {}

// A refused launch still destroys the task, and its destructor calls ended(), so the requester
// hears of a request whose program never ran.
bool sclRerozRequestTask::start(const gprogram& program, gstr request, std::shared_ptr<sclRerozRequester> requester,
                                sclThreadConsole& console) {
    return launch(std::unique_ptr<sclThreadTask>(
                      new sclRerozRequestTask(program, std::move(request), std::move(requester), console)),
                  0);
}

const sclKeywordSet& sclRerozRequestTask::forbiddenCommands() const {
    // RTSERROR and RTSSEND answer a remote request, not a RERoz one, so they are forbidden here
    // beside the console statements.
    static const sclKeywordSet set = consoleAndDialogStatements() | keywords().setOf({"RTSERROR", "RTSSEND"});
    return set;
}

const sclKeywordSet& sclRerozRequestTask::forbiddenFunctions() const {
    // TRIGGER$ stays allowed, since it names the request.
    static const sclKeywordSet set = keywords().setOf({"BUFFER", "BUFFER$", "RTSPRM$", "TRIGGERDRV$", "TRIGGERMSG$"});
    return set;
}

sclRemoteRequestTask::sclRemoteRequestTask(const gprogram& program, std::vector<gstr> parameters,
                                           std::shared_ptr<sclRemoteRequester> requester, sclThreadConsole& console)
    : sclThreadTask(program, {}, console), parameters_(std::move(parameters)), requester_(std::move(requester)) {}

bool sclRemoteRequestTask::start(const gprogram& program, std::vector<gstr> parameters,
                                 std::shared_ptr<sclRemoteRequester> requester, sclThreadConsole& console) {
    return launch(std::unique_ptr<sclThreadTask>(
                      new sclRemoteRequestTask(program, std::move(parameters), std::move(requester), console)),
                  0);
}

const sclKeywordSet& sclRemoteRequestTask::forbiddenCommands() const {
    // SABUSERROR and SABUSREPLY answer a RERoz request, so a remote request task may not use them.
    static const sclKeywordSet set = consoleAndDialogStatements() | keywords().setOf({"SABUSERROR", "SABUSREPLY"});
    return set;
}

const sclKeywordSet& sclRemoteRequestTask::forbiddenFunctions() const {
    // RTSPRM$ stays allowed, since it reads the request's parameters.
    static const sclKeywordSet set =
        keywords().setOf({"BUFFER", "BUFFER$", "TRIGGER$", "TRIGGERDRV$", "TRIGGERMSG$"});
    return set;
}

gstr sclRemoteRequestTask::getRtsParameter(uint32_t index) {
    // The index >= 1 test keeps index - 1 from wrapping for index 0. With two parameters, index 1
    // gives the first, and 0 or 3 give an empty string.
    return index >= 1 && index <= parameters_.size() ? parameters_[index - 1] : gstr("");
}

bool sclRemoteCommandTask::start(const gprogram& program, std::shared_ptr<sclThreadConsole> console) {
    // The console moves into the sclOwnedConsole base, which is constructed before sclThreadTask
    // because it is listed first. The console reference the thread task keeps therefore points at
    // a console owned by the task itself, and it ends when the task does.
    return launch(std::unique_ptr<sclThreadTask>(new sclRemoteCommandTask(program, std::move(console))), 0);
}

}  // namespace korval
