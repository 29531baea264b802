// RUN, CALL, DELAY, SETPVAR and the PVAR functions, and the called task: the kind
// of task of a CALLed program, which runs on its caller's thread and forwards every
// question about its environment to its caller.
#include "scl/sclProgramStatements.h"

#include "scl/program.h"
#include "scl/sclStationLink.h"
#include "scl/sclThreadTask.h"

namespace korval {

namespace {

// The environment of a CALLed program: the called sclTask is built with this object as its
// environment, and every question it asks goes to the caller's environment, except parent, which
// names the caller itself.
class sclCalledTask final : public sclTaskEnvironment {
public:
    // The caller's environment is captured once here; the called task is built last because its
    // constructor already talks to this environment.
    sclCalledTask(const gprogram& program, const sclProgramArguments& arguments, sclTask& caller)
        : caller_(caller), callerEnvironment_(caller.environment()), task_(program, arguments, *this) {}

    // A script error of the called program is reported as its own; the caller goes on.
    void runToEnd() {
        try {
            task_.run();
            // The pending line is handed over on both paths, so text printed without a final line
            // feed reaches the console, and in the error case does so before the report.
            task_.handOverPendingLine();
        } catch (const sclError& error) {
            task_.handOverPendingLine();
            // Reported with the called task through the caller's environment; the error is not
            // rethrown, so the CALL statement itself goes on normally.
            reportError(error, task_);
        }
    }

    int64_t defaultInstructionLimit() const override { return callerEnvironment_.defaultInstructionLimit(); }
    const sclKeywordSet& forbiddenCommands() const override { return callerEnvironment_.forbiddenCommands(); }
    const sclKeywordSet& forbiddenFunctions() const override { return callerEnvironment_.forbiddenFunctions(); }
    bool mustStop(uint32_t timeoutMs) override { return callerEnvironment_.mustStop(timeoutMs); }
    bool wait(uint32_t milliseconds) override { return callerEnvironment_.wait(milliseconds); }
    bool waitUnlessAsked(uint32_t milliseconds) override { return callerEnvironment_.waitUnlessAsked(milliseconds); }
    void accountTime() override { callerEnvironment_.accountTime(); }
    void reportError(const sclError& error, const sclTask& task) override {
        callerEnvironment_.reportError(error, task);
    }
    void doPrint(sclPrintKind kind, const gstr& text) override { callerEnvironment_.doPrint(kind, text); }
    bool doConfirm(sclQuestionStyle style, const gstr& question) override {
        return callerEnvironment_.doConfirm(style, question);
    }
    bool doInput(const gstr& prompt, gstr& value) override { return callerEnvironment_.doInput(prompt, value); }
    int32_t doDialog(gdialogForm& form) override { return callerEnvironment_.doDialog(form); }
    void writeRerozData(sclBusAnswer kind, const gstr& data) override {
        callerEnvironment_.writeRerozData(kind, data);
    }
    void doRtsMessage(sclRtsKind kind, const gstr& text) override { callerEnvironment_.doRtsMessage(kind, text); }
    const gstr& getBuffer() override { return callerEnvironment_.getBuffer(); }
    gstr getTriggerName() override { return callerEnvironment_.getTriggerName(); }
    gstr getTriggerDriverName() override { return callerEnvironment_.getTriggerDriverName(); }
    gstr getTriggerMessageName() override { return callerEnvironment_.getTriggerMessageName(); }
    gstr getRtsParameter(uint32_t index) override { return callerEnvironment_.getRtsParameter(index); }
    // CALL's depth count and PVAR, PVAR$, PVAR% and SETPVAR rely on this to reach the caller's
    // variables.
    sclTask* parent() const override { return &caller_; }
    sclThreadConsole* threadConsole() override { return callerEnvironment_.threadConsole(); }

    sclTask& task() { return task_; }

private:
    sclTask& caller_;
    sclTaskEnvironment& callerEnvironment_;
    sclTask task_;  // last: it talks to the caller set up above
};

// Counts the chain of parents: a task whose environment has no parent gives 0, a program CALLed
// from it gives 1.
uint32_t callDepth(const sclTask& task) {
    uint32_t depth = 0;
    for (const sclTask* caller = task.environment().parent(); caller; caller = caller->environment().parent()) ++depth;
    return depth;
}

// The type follows the last character, so callers must pass a non-empty name: "N$" is a string,
// "OK%" a boolean, "N" a number.
uint32_t typeOfName(const gstr& name) {
    switch (name[name.length() - 1]) {
    case '$': return sclValue::STRING;
    case '%': return sclValue::BOOLEAN;
    default: return sclValue::NUMBER;
    }
}

// The program named by the first argument (91 when the station declares none);
// returns the word that ended the name.
sclKeyword* readProgram(sclTask& task, const gprogram*& program) {
    sclValue name;
    // The position is taken before parsing, so error 91 points at the start of the name
    // expression.
    const uint32_t position = task.readPosition();
    sclKeyword* end = task.parseArgument(name, sclValue::STRING, sclArgumentEnd::either);
    program = sclFindProgram(task.program(), name.string());
    if (!program) task.failAt(sclErr::unknownProgram, position);
    return end;
}

// After a ",": a variable name (29 unless valid; 105 when given twice), then ","
// and a value of the name's type. Returns the word that ended the value.
sclKeyword* readArgumentPair(sclTask& task, sclValue& name, uint32_t namePosition, sclProgramArguments& arguments) {
    // The name is checked for validity before duplicates; duplicates compare without case, so
    // "Count" after "COUNT" is error 105.
    if (!sclIsVariableName(name.string().view())) task.failAt(sclErr::illegalValue, namePosition);
    for (const sclProgramArgument& given : arguments) {
        if (given.name.compareNoCase(name.string()) == 0) task.failAt(sclErr::duplicateProgramArgument, namePosition);
    }
    sclProgramArgument argument{name.string(), {}};
    // The value is parsed in the type the name's suffix gives, so "N$" must be followed by a
    // string.
    sclKeyword* end = task.parseArgument(argument.value, typeOfName(argument.name), sclArgumentEnd::either);
    arguments.push_back(std::move(argument));
    return end;
}

// A name for PVAR, PVAR$, PVAR% or SETPVAR: the caller's scalar variable of that
// name, created when absent; 29 for an invalid name, a keyword or an array.
sclVariable* callerVariable(sclTask& caller, sclTask& task, const gstr& name, uint32_t position) {
    if (!sclIsVariableName(name.view())) task.failAt(sclErr::illegalValue, position);
    // getVariable creates the variable in the caller when absent, so reading an unset name yields
    // a fresh variable's value instead of failing.
    sclVariable* variable = caller.getVariable(name);
    if (variable->isArray()) task.failAt(sclErr::illegalValue, position);
    return variable;
}

void readCallerVariable(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions, uint32_t type) {
    sclTask* caller = task.environment().parent();
    // Only a CALLed program has a parent; a task run any other way fails here before the name is
    // examined.
    if (!caller) task.failAt(sclErr::inappropriateFunction, positions[0]);
    const gstr& name = a[0].string();
    // The suffix must match the function, e.g. PVAR("X$") is error 29 because PVAR reads numbers.
    if (name.isEmpty() || typeOfName(name) != type) task.failAt(sclErr::illegalValue, positions[0]);
    callerVariable(*caller, task, name, positions[0])->getValueDirect(result);
}

}  // namespace

uint32_t sclDelayMilliseconds(sclTask& task, double seconds, uint32_t position) {
    const double ms = sclValue::reduce(seconds) * 1000.0;
    // The negated test also refuses NaN, for which every comparison is false. For example, 1.5 s
    // gives 1500 ms; 4294967.295 s reaches the bound and fails.
    if (!(ms >= 0 && ms < 4294967295.0)) task.failAt(sclErr::illegalValue, position);
    // The conversion truncates toward zero, so 0.0015 s gives 1 ms.
    return static_cast<uint32_t>(ms);
}

// RUN name [, argname, value]... [, delay]
sclState sclRun(sclTask& task, sclState) {
    sclThreadConsole* console = task.environment().threadConsole();
    // RUN needs the thread console to start a new task; without one it fails before the program
    // name is read.
    if (!console) task.fail(sclErr::inappropriateCommand);
    const gprogram* program = nullptr;
    sclKeyword* end = readProgram(task, program);
    sclProgramArguments arguments;
    uint32_t delay = 0;
    // A number-typed argument value is consumed inside readArgumentPair, so a number met here is
    // always the delay. For example, RUN "P", "N", 5, 2 passes N = 5 and delays by 2000 ms.
    while (!end->isStatementEnd()) {
        sclValue next;
        const uint32_t position = task.readPosition();
        end = task.parseArgument(next, sclValue::STRING | sclValue::NUMBER, sclArgumentEnd::either);
        if (next.isNumber()) {
            // The delay must be the last argument.
            if (!end->isStatementEnd()) task.fail(sclErr::tooManyArguments);
            delay = sclDelayMilliseconds(task, next.number(), position);
        } else {
            // A name must be followed by its value.
            if (end->isStatementEnd()) task.fail(sclErr::tooFewArguments);
            end = readArgumentPair(task, next, position, arguments);
        }
    }
    // The program starts on its own thread; RUN does not wait for it.
    sclThreadTask::start(*program, arguments, *console, delay);
    return task.endOf(end);
}

// CALL name [, argname, value]...
sclState sclCall(sclTask& task, sclState) {
    const gprogram* program = nullptr;
    sclKeyword* end = readProgram(task, program);
    sclProgramArguments arguments;
    while (!end->isStatementEnd()) {
        sclValue name;
        const uint32_t position = task.readPosition();
        // Each name must be followed by a value, so CALL has no delay form.
        end = task.parseArgument(name, sclValue::STRING, sclArgumentEnd::more);
        end = readArgumentPair(task, name, position, arguments);
    }
    // Checked after the arguments are parsed. A task at depth 63 may still call, giving depth 64;
    // a task at depth 64 fails with error 62.
    if (callDepth(task) >= sclMaximumCallDepth) task.fail(sclErr::overflow);
    // The called program runs to its end on this thread before CALL returns; its task lives only
    // for this statement.
    sclCalledTask called(*program, arguments, task);
    called.runToEnd();
    return task.endOf(end);
}

// DELAY seconds [, flag%]
sclState sclDelay(sclTask& task, sclState) {
    sclValue seconds;
    const uint32_t position = task.readPosition();
    sclKeyword* end = task.parseArgument(seconds, sclValue::NUMBER, sclArgumentEnd::either);
    const uint32_t ms = sclDelayMilliseconds(task, seconds.number(), position);
    if (end->isStatementEnd()) {
        // Without the flag, the result of wait is not used.
        task.environment().wait(ms);
        return task.endOf(end);
    }
    sclReference flag;
    // The flag variable is parsed before waiting, so a bad argument fails at once rather than
    // after the delay.
    end = task.parseVariableArgument(flag, sclValue::BOOLEAN, sclArgumentEnd::last);
    sclValue elapsed;
    elapsed.setBoolean(task.environment().waitUnlessAsked(ms));
    // The flag receives waitUnlessAsked's answer for the whole wait.
    flag.set(task, std::move(elapsed));
    return task.endOf(end);
}

// SETPVAR name, value
sclState sclSetpvar(sclTask& task, sclState) {
    sclTask* caller = task.environment().parent();
    // SETPVAR is refused in a task without a caller, before any argument is read.
    if (!caller) task.fail(sclErr::inappropriateCommand);
    sclValue name;
    const uint32_t position = task.readPosition();
    task.parseArgument(name, sclValue::STRING, sclArgumentEnd::more);
    sclVariable* variable = callerVariable(*caller, task, name.string(), position);
    sclValue value;
    sclKeyword* end = task.parseArgument(value, sclValue::baseTypes, sclArgumentEnd::last);
    // The value must match the base type of the caller's variable, e.g. a number into "A$" is
    // error 13.
    if (value.baseType() != variable->baseType()) task.fail(sclErr::typeMismatch);
    // The caller is passed because the variable belongs to the caller's task.
    variable->setValueDirect(*caller, std::move(value));
    return task.endOf(end);
}

// The three PVAR functions differ only in the suffix type they require of the name.
void sclPvarFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    readCallerVariable(task, result, a, positions, sclValue::NUMBER);
}

void sclPvarStringFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    readCallerVariable(task, result, a, positions, sclValue::STRING);
}

void sclPvarBooleanFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    readCallerVariable(task, result, a, positions, sclValue::BOOLEAN);
}

}  // namespace korval
