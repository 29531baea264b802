// sclTask: a running program, the interpreter's side of a task. It keeps the read
// position in the program text, the variables, the control stacks and the pending
// output line, reads the text word by word (the lexer), evaluates statement
// arguments and runs the statement loop. What statements ask of whoever runs the
// program goes to its environment (sclTaskEnvironment.h), which each kind of task
// implements. A task is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"
#include "scl/sclError.h"
#include "scl/sclKeywordTable.h"
#include "scl/sclTaskEnvironment.h"
#include "scl/sclValue.h"
#include "scl/sclVariable.h"

namespace korval {

class gprogram;
class gdeclarationContext;
class gportHold;

// A program argument: a variable the task starts with.
struct sclProgramArgument {
    gstr name;
    sclValue value;
};
using sclProgramArguments = std::vector<sclProgramArgument>;

// How an argument of a statement may end.
enum class sclArgumentEnd {
    more,    // "," must follow (a statement end: error 76 "Too few arguments")
    last,    // the statement end must follow ("," : error 79 "Too many arguments")
    either,  // an optional argument may follow
};

// What a task bounds so that no program exhausts the machine. Beyond a bound the
// statement at fault fails with the error named. The memory all of a task's strings
// and arrays may hold together is a machine setting besides (sclTask::memoryCeiling).
struct sclTaskLimits {
    uint64_t arrayBytes = 4294967295u;  // per array, 8 bytes an element: error 1
    uint32_t stringLength = 0x7FFFFFF0u;  // bytes of one string: error 62
    uint32_t stackRecords = 100000;       // records of each control stack: error 62
    uint32_t nesting = 200;               // nested expressions, single statements and
                                          // skipped blocks: error 62
};

// FOR loop record.
struct sclForNextVector {
    sclReference variable;
    uint32_t position;  // after the FOR statement
    double end;         // reduced to 33 bits
    double step;
};

// The state of the block and loop statements; nothing is unwound by a jump.
struct sclControlStacks {
    std::vector<sclForNextVector> forLoops;
    std::vector<uint32_t> gosubs;   // return positions; 0 marks a subroutine the system started
    std::vector<uint32_t> whiles;   // positions of the WHILE words
    std::vector<uint32_t> repeats;  // positions after the REPEAT statements
    int32_t ifDepth = 0;            // block IFs whose branch is being executed
};

// State that the dialog statements keep in the task (the dialog under
// construction); defined by those statements.
class sclDialogState {
public:
    virtual ~sclDialogState() = default;
};

// The files a task opened, by number; defined by the file statements.
class sclFileTable {
public:
    virtual ~sclFileTable() = default;
};

// The machine setting "Settings\ScriptMemoryLimit" of the station's machine, in
// bytes: the memory ceiling of the station's tasks.
uint64_t sclMemoryCeiling(const gdeclarationContext& station);

class sclTask final {
public:
    // Creates, last to first, a scalar variable for each argument whose name is not
    // yet a variable. The environment outlives the task.
    sclTask(const gprogram& program, const sclProgramArguments& arguments, sclTaskEnvironment& environment);
    // The same with the memory ceiling already read (sclMemoryCeiling), for kinds
    // that make many short tasks.
    sclTask(const gprogram& program, const sclProgramArguments& arguments, sclTaskEnvironment& environment,
            uint64_t memoryCeiling);
    sclTask(const sclTask&) = delete;
    sclTask& operator=(const sclTask&) = delete;
    ~sclTask();

    // Whoever runs the program: the console, the dialogs, what started it.
    sclTaskEnvironment& environment() const { return environment_; }
    // Whether the kind of task forbids the statement or function of that keyword
    // id; the lists are asked once.
    bool forbidsCommand(int32_t id) {
        if (!forbiddenCommands_) forbiddenCommands_ = &environment_.forbiddenCommands();
        return (*forbiddenCommands_)[static_cast<size_t>(id)];
    }
    bool forbidsFunction(int32_t id) {
        if (!forbiddenFunctions_) forbiddenFunctions_ = &environment_.forbiddenFunctions();
        return (*forbiddenFunctions_)[static_cast<size_t>(id)];
    }

    // Running.
    // From the start of the text with the budget of the program or of the kind.
    // Script faults leave as sclError, for the caller to report.
    void run();
    // Runs the subroutine at position until its RETURN (true; the read position is
    // restored) or until the program ends (false).
    bool runSubroutine(uint32_t position);
    sclState executeStatements(sclState state);
    sclStop skipStatements(sclSkipMode mode);

    // The lexer.
    // Reads the next word, records its start as the error position and moves past
    // it and the blanks after it. A name that is not a keyword is the task's
    // variable (created when absent) with enterVariables, else sclWords().unknown.
    inline sclKeyword* parseKeyword(bool enterVariables);
    // A literal read without fault at the last word's position reads from now on as
    // word, which carries its value, and ends at the present read position.
    void rememberLiteral(std::unique_ptr<sclKeyword> word);
    // Reads the last word again with variables entered (a name first read as unknown).
    sclKeyword* rereadWithVariables();
    // The next word as parseKeyword(false) reads it, except that a name already
    // entered as a variable reads as that variable; no variable is created.
    sclKeyword* parseKeywordOrKnownVariable() {
        sclKeyword* word = parseKeyword(false);
        if (word != words_.unknown) return word;
        sclKeyword* known = cache_[static_cast<size_t>(wordStart_ - text_)].word;
        return known ? known : word;
    }
    // The word after a scalar value, read without entering variables: "[" is error
    // 23, "(" error 24. Inline: it follows every variable and constant read.
    inline sclKeyword* readAfterScalar();
    // Blanks, TABs and line continuations ("\" then the line end).
    void skipBlanks();
    // Finds a variable by name (letter case ignored), creating a scalar of the
    // name's type when absent.
    sclVariable* getVariable(const gstr& name);
    sclVariable* findVariable(const gstr& name) const;

    // Statement arguments.
    // Reads an expression; checks how it ends (",", statement end), then that the
    // value carries a flag of typeMask. Returns the word that ended it.
    sclKeyword* parseArgument(sclValue& argument, uint32_t typeMask, sclArgumentEnd end);
    // The same for a variable of the required base type (72, 61 or 6), or of any of
    // several (sclValue::baseTypes: any variable).
    sclKeyword* parseVariableArgument(sclReference& variable, uint32_t requiredType, sclArgumentEnd end);
    // The state of the statement end word; any other word is reported by its
    // generateExpressionTermError.
    sclState endOf(sclKeyword* word);
    // Reads one more word, which must end the statement (else its
    // generateStatementEndError); returns its state.
    sclState expectStatementEnd() {
        sclKeyword* word = parseKeyword(false);
        if (!word->isStatementEnd()) word->generateStatementEndError(*this);
        return word->getStatementEnd();
    }
    // The word that ends the statement when it comes next (optional arguments left
    // out), read; else null, and nothing is read.
    sclKeyword* readStatementEnd();
    // Reads an expression that must end the statement (or, with listAllowed, may end
    // with ","), and finds the line it names (28 not UNSIGNED, 88 not in the table).
    sclKeyword* parseLineNumber(uint32_t& position, bool listAllowed);

    // Positions are offsets into the program text.
    uint32_t wordPosition() const { return static_cast<uint32_t>(wordStart_ - text_); }
    uint32_t readPosition() const { return static_cast<uint32_t>(read_ - text_); }
    void setReadPosition(uint32_t position) { read_ = text_ + position; }
    // Line of a position, from 1, counting line feeds before it.
    uint32_t lineOf(uint32_t position) const;
    const char* text() const { return text_; }
    // The current read pointer, for words that read their own characters.
    const char*& cursor() { return read_; }

    // Faults: an sclError at the start of the last word read, or at position.
    [[noreturn]] void fail(sclErr number) const;
    [[noreturn]] void failAt(sclErr number, uint32_t position) const;

    // Memory. The task counts what its variables hold: the text of string variables
    // and array elements, and 8 bytes an array element (an array that moves to
    // larger storage holds both blocks until the move is done). Together they stay
    // within the ceiling, the machine setting "Settings\ScriptMemoryLimit" in
    // megabytes read when the task is made; beyond it a statement fails with
    // error 1, as it does when the machine refuses an allocation.
    uint64_t memoryLeft() const { return memoryCeiling_ - memoryHeld_; }
    // A variable's storage goes from released to taken bytes; error 1 (and nothing
    // held changes) when that would pass the ceiling.
    void holdMemory(uint64_t released, uint64_t taken);
    // A string that is being built (an expression's value, a print line) may reach
    // length: error 62 beyond the string length limit, error 1 when it would not fit
    // beside what the variables hold.
    void checkStringLength(uint64_t length) const;
    // A string variable grows in place from one length to another: error 62 beyond
    // the length limit, else holdMemory.
    void growHeldString(uint64_t from, uint64_t to);
    // Guards one level of nesting (error 62 beyond the limit).
    class nestingGuard {
    public:
        explicit nestingGuard(sclTask& task) : task_(task) {
            if (task.nesting_ >= task.limits_.nesting) task.fail(sclErr::overflow);
            ++task.nesting_;
        }
        ~nestingGuard() { --task_.nesting_; }
        nestingGuard(const nestingGuard&) = delete;
        nestingGuard& operator=(const nestingGuard&) = delete;

    private:
        sclTask& task_;
    };

    // The argument values of one function call, reused by the next call at the same
    // depth of nested calls, so that a string argument is copied into the buffer of
    // the last one instead of a fresh allocation. Each value starts as the number 0.
    class argumentFrame {
    public:
        argumentFrame(sclTask& task, uint32_t count);
        ~argumentFrame();
        argumentFrame(const argumentFrame&) = delete;
        argumentFrame& operator=(const argumentFrame&) = delete;
        sclValue* values() const { return values_; }

    private:
        sclTask& task_;
        sclValue* values_;
        uint32_t count_;
    };

    // What statements keep in the task.
    sclControlStacks& control() { return control_; }
    // Error 62 when a control stack is full.
    void checkStackRoom(std::size_t records) const {
        if (records >= limits_.stackRecords) fail(sclErr::overflow);
    }
    // The pending output line of PRINT, INFO, ERRMSG and PROMPT; open when the last
    // print list ended with a separator. A new task starts empty and open.
    gstr& pendingText() { return pendingText_; }
    // At the program's end: an open pending line not yet empty goes to the console.
    void handOverPendingLine();
    bool isPendingOpen() const { return pendingOpen_; }
    void setPendingOpen(bool open) { pendingOpen_ = open; }
    // True while a dialog's check subroutine runs (DLGERROR is allowed).
    bool isInDialogCheck() const { return inDialogCheck_; }
    void setInDialogCheck(bool running) { inDialogCheck_ = running; }
    std::unique_ptr<sclDialogState>& dialog() { return dialog_; }
    std::unique_ptr<sclFileTable>& files() { return files_; }
    // DRVERROR$: the error text of the last SENDCMD, SENDREPLY, SENDSTR or SENDBIN.
    gstr& driverError() { return driverError_; }
    // SABUSREPLY, SABUSERROR: set once the request was answered (kept by the task
    // that the request started; a called program answers for its caller).
    bool& requestAnswered() { return requestAnswered_; }
    // The ports GRAB holds, null without a grab; given back at the task's end
    // however it ends.
    std::unique_ptr<gportHold>& grab() { return grab_; }

    const gprogram& program() const { return program_; }
    // The program's display name (its title), else its name.
    gstr programName() const;
    gdeclarationContext& station() const;
    const sclTaskLimits& limits() const { return limits_; }
    void setLimits(const sclTaskLimits& limits) { limits_ = limits; }
    const sclSpecialWords& words() const { return words_; }

private:
    // What the lexer found at one position of the text. The text never changes
    // while the program runs, so each position is read once; errors are not
    // remembered and are found again each time the position is read.
    struct cachedWord {
        sclKeyword* word = nullptr;  // null: nothing read here yet
        uint32_t next = 0;           // read position after the word; nameBit: a name
        uint32_t extra = 0;          // index + 1 in extras_ of what more is known here
    };
    static constexpr uint32_t nameBit = 0x80000000u;
    // The line that a jump whose target expression starts at a position went to
    // last, and where skipping statements from there stopped.
    struct cachedExtra {
        uint32_t lineNumber = 0;
        uint32_t lineTarget = UINT32_MAX;  // UINT32_MAX: no jump remembered
        int32_t skipMode = -1;             // -1: no skip remembered
        sclStop skipStop = sclStop::goOn;
        uint32_t skipStopWord = 0;  // start of the word at which it stopped
        uint32_t skipEnd = 0;
    };

    cachedExtra& extraAt(const char* position) {
        uint32_t& extra = cache_[static_cast<size_t>(position - text_)].extra;
        if (extra == 0) return newExtra(extra);
        return extras_[extra - 1];
    }
    cachedExtra& newExtra(uint32_t& extra);
    sclStop skipStatementsOnce(sclSkipMode mode);
    void remember(const char* start, sclKeyword* word, bool isName);
    sclKeyword* lexWord(bool enterVariables);
    sclKeyword* lexName(bool enterVariables);
    sclKeyword* lexOperator(char first);
    sclVariable* enterVariable(const gstr& name, bool isArray, const char* failure);
    void checkLengthLimit(uint64_t length) const;
    void prepareRun(uint32_t position);

    const gprogram& program_;
    sclTaskEnvironment& environment_;
    const sclSpecialWords& words_;
    const char* text_;
    uint32_t textLength_;
    const char* read_;
    const char* wordStart_;
    int64_t budget_ = -1;
    uint32_t statementCount_ = 0;
    uint32_t nesting_ = 0;
    sclTaskLimits limits_;
    uint64_t memoryCeiling_;
    uint64_t memoryHeld_ = 0;  // never above memoryCeiling_
    const sclKeywordSet* forbiddenCommands_ = nullptr;
    const sclKeywordSet* forbiddenFunctions_ = nullptr;
    const std::unordered_map<uint32_t, uint32_t>* lineTable_ = nullptr;

    jhashImplementedTable<gstr> variableTable_;
    std::vector<std::unique_ptr<sclVariable>> variables_;
    gstr name_;  // scratch for the lexer

    std::vector<cachedWord> cache_;  // one per text position and the final NUL
    std::vector<cachedExtra> extras_;
    std::vector<std::unique_ptr<sclKeyword>> literals_;
    std::vector<std::vector<sclValue>> argumentFrames_;  // by depth; resized only while unused
    uint32_t argumentDepth_ = 0;

    sclControlStacks control_;
    gstr pendingText_;
    bool pendingOpen_ = true;
    bool inDialogCheck_ = false;
    std::unique_ptr<sclDialogState> dialog_;
    std::unique_ptr<sclFileTable> files_;
    gstr driverError_;
    bool requestAnswered_ = false;
    std::unique_ptr<gportHold> grab_;
};

// The common case, a word already read at this position, is inline.
sclKeyword* sclTask::parseKeyword(bool enterVariables) {
    const cachedWord& cached = cache_[static_cast<size_t>(read_ - text_)];
    sclKeyword* word = cached.word;
    if (word) {
        if (!(cached.next & nameBit)) {
            wordStart_ = read_;
            read_ = text_ + cached.next;
            return word;
        }
        if (!enterVariables || word != words_.unknown) {
            wordStart_ = read_;
            read_ = text_ + (cached.next & ~nameBit);
            return enterVariables ? word : words_.unknown;
        }
    }
    return lexWord(enterVariables);
}

sclKeyword* sclTask::readAfterScalar() {
    sclKeyword* next = parseKeyword(false);
    if (next == words_.leftBracket) fail(sclErr::notAnArray);
    if (next == words_.leftParenthesis) fail(sclErr::notAFunction);
    return next;
}

}  // namespace korval
