// sclTaskEnvironment: what a running program asks of whoever runs it. Each kind of
// task (the console, a plain thread, a data processor, a driver message, a RERoz
// request, a remote request or command, a called program) is one class
// implementing it; the interpreter (sclTask) holds its environment and asks it for
// the rules of the kind, for output and questions, for what started the program,
// and whether to stop.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "platform/dialogForm.h"
#include "scl/sclError.h"
#include "scl/sclKeywordTable.h"

namespace korval {

class sclTask;
class sclThreadConsole;

// doPrint kinds.
enum class sclPrintKind : int32_t { information = 0, print = 1, error = 2 };
// The two styles of doConfirm's question.
enum class sclQuestionStyle : int32_t { ask = 0, confirm = 1 };
// doRtsMessage kinds.
enum class sclRtsKind : int32_t { send = 0, error = 1 };
// writeRerozData kinds: SABUSREPLY's positive answer, SABUSERROR's error answer.
enum class sclBusAnswer : int32_t { reply = 0, error = 1 };

// A kind answers the operations its programs can reach. The others keep the base
// behaviour, an internal error: the kind forbids the statements and functions that
// would ask for them (forbiddenCommands, forbiddenFunctions), so reaching one is a
// fault of the interpreter. Called on the task's thread only.
class sclTaskEnvironment {
public:
    virtual ~sclTaskEnvironment() = default;

    // The rules of the kind, asked when the program starts.
    virtual int64_t defaultInstructionLimit() const = 0;  // negative: unlimited
    virtual const sclKeywordSet& forbiddenCommands() const = 0;
    virtual const sclKeywordSet& forbiddenFunctions() const = 0;

    // Running. mustStop is asked before every statement (timeout 0).
    virtual bool mustStop(uint32_t timeoutMs) = 0;
    // DELAY without a flag: true when the whole time elapsed, false when cut short
    // because the program is forced to stop.
    virtual bool wait(uint32_t milliseconds);
    // DELAY with a flag: the same, also cut short when programs are asked to end.
    virtual bool waitUnlessAsked(uint32_t milliseconds);
    // Every 10 statements, and when a thread task ends.
    virtual void accountTime() {}
    // A script error ended the program; task gives its line and program.
    virtual void reportError(const sclError& error, const sclTask& task) = 0;

    // The console and dialog statements.
    // PRINT, INFO, ERRMSG hand their pending text here.
    virtual void doPrint(sclPrintKind kind, const gstr& text);
    // ASK and CONFIRM: true when the operator agreed.
    virtual bool doConfirm(sclQuestionStyle style, const gstr& question);
    // INPUT: shows prompt with value; true when accepted, value then holds the text.
    virtual bool doInput(const gstr& prompt, gstr& value);
    // DIALOG: shows the form and returns its result (gdialogForm: a button's number,
    // 0 cancelled, -1 end the program); the operator's entries are in its values.
    virtual int32_t doDialog(gdialogForm& form);

    // What started the program, and the replies to it.
    virtual void writeRerozData(sclBusAnswer kind, const gstr& data);
    virtual void doRtsMessage(sclRtsKind kind, const gstr& text);
    virtual const gstr& getBuffer();
    virtual gstr getTriggerName();
    virtual gstr getTriggerDriverName();
    virtual gstr getTriggerMessageName();
    virtual gstr getRtsParameter(uint32_t index);

    // CALL: the calling program, whose variables PVAR and SETPVAR reach; null for a
    // program that was not called.
    virtual sclTask* parent() const { return nullptr; }
    // Where the thread tasks that RUN starts from this program talk; null where RUN
    // cannot start one (error 30).
    virtual sclThreadConsole* threadConsole() { return nullptr; }
};

}  // namespace korval
