// The data-processor task: its rules, the field handed in as FIELD$ and FIELD, and
// the result read back from RESULT, RESULT$ and RESULT%.
#include "scl/sclDataProcessorTask.h"

#include <cctype>
#include <charconv>

namespace korval {

namespace {

class sclDataProcessorTask final : public sclTaskEnvironment {
public:
    // memoryCeiling goes straight to the task. reportFailure only decides whether reportError
    // forwards an error; it never decides whether the run counts as failed.
    sclDataProcessorTask(const gprogram& program, const sclProgramArguments& arguments, sclThreadConsole& errors,
                         bool reportFailure, uint64_t memoryCeiling)
        : errors_(errors), reportFailure_(reportFailure), task_(program, arguments, *this, memoryCeiling) {}

    sclTask& task() { return task_; }

    int64_t defaultInstructionLimit() const override { return 500; }
    // Built on the first call and shared by every later run. Being a function-local static, its
    // initialisation is thread-safe. The keyword texts must match the table's spelling exactly.
    const sclKeywordSet& forbiddenCommands() const override {
        static const sclKeywordSet set = sclKeywordTable::instance().setOf({
            "ASK",       "BUTTON0",   "BUTTON",    "CANCELBTN", "CHKBOX",    "CLOSE",     "CLRANAMAX", "CLRANAMIN",
            "CONFIRM",   "DELAY",     "DIALOG",    "DISABLECMD", "DISABLEDRV", "DISABLEMSG", "DLGERROR", "DLGLINE",
            "DLGTEXT",   "DLGTITLE",  "ENABLECMD", "ENABLEDRV", "ENABLEMSG", "ERRMSG",    "FILELOGB",  "FILELOGC",
            "FILELOGG",  "FILELOG",   "FILELOGM",  "FILELOGR",  "FILELOGY",  "GRAB",      "HIDE",      "INFO",
            "INPUT#",    "INPUT",     "INTEDIT",   "INTMASK",   "INTUNMASK", "LAUNCH",    "LIMITFLEN", "LIST0",
            "LIST",      "LITEM",     "LOGB",      "LOGC",      "LOGG",      "LOG",       "LOGM",      "LOGR",
            "LOGY",      "MASK",      "MENU0",     "MENU",      "MITEM",     "NUMEDIT",   "OPEN",      "PRINT#",
            "PRINT",     "PROMPT",    "PWDEDIT0",  "PWDEDIT",   "RDBTN",     "RDGRP0",    "RDGRP",     "RELEASE",
            "RESUME",    "RTSERROR",  "RTSSEND",   "RUN",       "SABUSERROR", "SABUSREPLY", "SENDBIN",  "SENDCMD",
            "SENDREPLY", "SENDSTR",   "SETANAMAX", "SETANAMIN", "SETANAVAL", "SETBSTDLY", "SETBSTVAL", "SETDIGVAL",
            "SETFPOS",   "SETPARAM",  "SETSTRVAL", "SLIST0",    "SLIST",     "STARTNET",  "STOPNET",   "STREDIT0",
            "STREDIT",   "SUSPEND",   "UNMASK",    "UNHIDE"});
        return set;
    }
    // Built once in the same way: the functions a processor may not call.
    const sclKeywordSet& forbiddenFunctions() const override {
        static const sclKeywordSet set = sclKeywordTable::instance().setOf(
            {"BUFFER", "BUFFER$", "DRVERROR$", "FLEN", "FPOS", "RTSPRM$", "TRIGGER$", "TRIGGERDRV$", "TRIGGERMSG$"});
        return set;
    }
    // The instruction budget bounds it; nothing else stops it.
    bool mustStop(uint32_t) override { return false; }
    // Called from run's catch block with the task that threw. When reportFailure_ is false the
    // error is dropped here, but run still returns a result marked failed.
    void reportError(const sclError& error, const sclTask& task) override {
        if (reportFailure_) errors_.reportError(task, error);
    }

private:
    // Not owned; the console passed to sclDataProcessors must outlive every run.
    sclThreadConsole& errors_;
    bool reportFailure_;
    sclTask task_;  // last: it talks to the members above
};

// The field as a number: a decimal number alone, blanks around it allowed.
bool readsAsNumber(std::string_view field, double& number) {
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) field.remove_prefix(1);
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) field.remove_suffix(1);
    // std::from_chars accepts a leading '-' but not '+', so one '+' is removed by hand. " 12 "
    // reads as 12 and "+3.5" reads as 3.5.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    // A field of blanks only, or a lone '+', is not a number.
    if (field.empty()) return false;
    // Independent of locale, so '.' is the only decimal point. Exponents such as 1e3 are accepted,
    // and so are inf and nan.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
    // The parse fails when characters are left over, as in "12abc", or when the value is out of
    // range for a double.
    return error == std::errc() && end == field.data() + field.size();
}

// FIELD is absent, not zero, when the bytes do not read as a number. "12 " gives FIELD$ "12 " and
// FIELD 12, while "abc" gives FIELD$ alone.
sclProgramArguments fieldArguments(std::string_view field) {
    sclProgramArguments arguments;
    sclValue bytes;
    bytes.setString(field);
    arguments.push_back({gstr("FIELD$"), std::move(bytes)});
    double number = 0;
    if (readsAsNumber(field, number)) {
        sclValue value;
        value.setNumber(number);
        arguments.push_back({gstr("FIELD"), std::move(value)});
    }
    return arguments;
}

// Each result variable is read only when the program made it and it is not an array. A missing or
// array variable leaves that member of the result at its default.
gprocessorResult resultOf(const sclTask& task) {
    gprocessorResult result;
    sclValue value;
    if (const sclVariable* number = task.findVariable(gstr("RESULT")); number && !number->isArray()) {
        number->getValueDirect(value);
        result.number = value.number();
        // whole is filled only when the number carries the UNSIGNED property; otherwise only
        // number is set.
        if (value.has(sclValue::UNSIGNED)) result.whole = value.unsignedValue();
    }
    if (const sclVariable* text = task.findVariable(gstr("RESULT$")); text && !text->isArray()) {
        text->getValueDirect(value);
        result.text = value.string();
    }
    if (const sclVariable* flag = task.findVariable(gstr("RESULT%")); flag && !flag->isArray()) {
        flag->getValueDirect(value);
        result.flag = value.boolean();
    }
    return result;
}

}  // namespace

sclDataProcessors::sclDataProcessors(const gdeclarationContext& station, sclThreadConsole& errors)
    : errors_(errors), memoryCeiling_(sclMemoryCeiling(station)) {}

// A fresh environment and task are made on each call, so no variable carries over from one field
// to the next.
gprocessorResult sclDataProcessors::run(const gprogram& program, std::string_view field, bool reportFailure) const {
    sclDataProcessorTask processor(program, fieldArguments(field), errors_, reportFailure, memoryCeiling_);
    try {
        // An sclError thrown during the run ends it here; any other exception type passes to the
        // caller.
        processor.task().run();
    } catch (const sclError& error) {
        // Reported while the task still holds the state it failed in.
        processor.reportError(error, processor.task());
        // A failed run returns only the flag; any RESULT values the program had set before the
        // error are dropped.
        gprocessorResult failed;
        failed.failed = true;
        return failed;
    }
    // Read while the task still exists; the values are taken into the result before the processor
    // is destroyed.
    return resultOf(processor.task());
}

}  // namespace korval
