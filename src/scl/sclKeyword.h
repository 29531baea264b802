// The words of SCL: every word the lexer returns is an object of a class derived
// from sclKeyword. Keywords, operators and punctuation are shared objects that live
// as long as the process and hold no state that changes (several tasks on several
// threads use them at once); variables are owned by their task (sclVariable.h).
// The interpreter has no tree: statements and expressions are evaluated while
// their words are read, through the virtual operations below.
#pragma once

#include <cstdint>

#include "foundation/gnumFormat.h"
#include "scl/sclValue.h"

namespace korval {

class sclTask;
class sclReference;

// The state in which a statement ends; execute() receives the previous one.
enum class sclState : int32_t {
    inside = 0,        // not at a statement end (only while skipping)
    ended = 1,         // END or the end of the text
    lineEnd = 2,       // the next statement starts a line
    colon = 3,         // the next statement follows a colon on the same line
    afterThen = 4,     // the statement after THEN (or after DO of a one-line WHILE)
    jumped = 5,        // the read position was moved
    systemReturn = 6,  // RETURN closed a subroutine that the system started
};

// What getTerminatorKind() answers.
enum class sclTerminator : int32_t { none = 0, to = 1, step = 2, doWord = 3, then = 4, gotoWord = 5, gosub = 6 };

// Search modes of skipStatements().
enum class sclSkipMode : int32_t { falseBlock = 0, toEndif = 1, toEnddo = 2, singleStatement = 3 };

// Stop codes of skipStatements(); scan() answers goOn to let skipping continue.
enum class sclStop : int32_t {
    goOn = -1,
    textEnd = 0,
    endif = 1,
    elseWord = 2,
    elseif = 3,
    enddo = 4,
    lineEnd = 6,
    colon = 7,
};

// Precedence levels of the expression loop (operators group from the left, except
// comparisons and "^", which group from the right).
namespace sclLevel {
constexpr int32_t full = 0;         // a whole expression
constexpr int32_t parenthesis = 1;  // inside "(" ... ")"
constexpr int32_t orXor = 2;
constexpr int32_t andWord = 3;
constexpr int32_t comparison = 4;
constexpr int32_t notWord = 5;
constexpr int32_t sum = 6;          // also the operand of a sign
constexpr int32_t product = 7;
constexpr int32_t power = 8;
}  // namespace sclLevel

// The base of every word. The operations are listed in slot order; where the
// base has no behaviour of its own the comment says which error the base reports.
class sclKeyword {
public:
    virtual ~sclKeyword() = default;  // 1
    // 2. Runs the word as the first word of a statement. Base: error 10.
    virtual sclState execute(sclTask& task, sclState state);
    // 3. The state this word ends a statement with; inside for words that end none.
    // Not virtual, as 6 and 8: the word keeps the answer.
    sclState getStatementEnd() const { return statementEnd_; }
    // 4. Reads the word as an operand into value and returns the word after it.
    virtual sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) = 0;
    // 5. Reads the word as a variable to assign to; returns the next word. Base: 101.
    virtual sclKeyword* parseReference(sclTask& task, sclReference& reference);
    // 6. Whether the expression loop at level applies this word as a binary operator.
    // True in the base, so that a word standing after an operand reaches 7 and is
    // reported there; never for the words that end expressions; by their level for
    // the binary operators. Not virtual: the loop asks after every operand, and the
    // level the word keeps answers it.
    bool isOperatorAt(int32_t level) const {
        return operatorLevel_ > level ||
               (operatorLevel_ == level && (level == sclLevel::comparison || level == sclLevel::power));
    }
    // 7. Applies the word as a binary operator to value; returns the word ending the
    // right operand.
    virtual sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) = 0;
    // 8.
    sclTerminator getTerminatorKind() const { return terminator_; }
    // 9. Passes over the word while statements are skipped. Base: the word is inside a
    // statement.
    virtual sclStop scan(sclTask& task, sclSkipMode mode, sclState& state);
    // 10. This word ended an expression where it may not. Base: internal error.
    [[noreturn]] virtual void generateExpressionTermError(sclTask& task) const;
    // 11. This word stands where "=" was required. Base: 2 when assignmentExpected,
    // else 73.
    [[noreturn]] virtual void generateAssignmentError(sclTask& task, bool assignmentExpected) const;
    // 12. This word follows a complete statement. Base: 73.
    [[noreturn]] virtual void generateStatementEndError(sclTask& task) const;

    // Evaluates the expression whose first word (this) has just been read, at
    // level (sclLevel::full for a whole expression); returns the word that ended it.
    sclKeyword* parseExpression(sclTask& task, sclValue& value, int32_t level);
    // The operator loop of parseExpression: value is the operand read so far and
    // word the one after it; applies the operators that follow at level and
    // returns the word that ended the expression.
    static sclKeyword* applyOperators(sclTask& task, sclKeyword* word, sclValue& value, int32_t level);

    // getStatementEnd() without the call, for the interpreter's inner loops.
    bool isStatementEnd() const { return statementEnd_ != sclState::inside; }

protected:
    // The words that end statements say so when they are made.
    void setStatementEnd(sclState end) { statementEnd_ = end; }
    // Binary operators apply at levels below theirs (and at their own for the
    // comparisons and "^", which group from the right); below sclLevel::full: never.
    void setOperatorLevel(int32_t level) { operatorLevel_ = level; }
    void setTerminatorKind(sclTerminator kind) { terminator_ = kind; }

private:
    sclState statementEnd_ = sclState::inside;
    int32_t operatorLevel_ = INT32_MAX;
    sclTerminator terminator_ = sclTerminator::none;
};

// Words that have a value: constants and variables.
class sclWord : public sclKeyword {
public:
    // The value, then the next word read without entering variables: "[" is
    // error 23, "(" error 24.
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // 4
    // 13. Base: internal error.
    virtual void getValueDirect(sclValue& value) const;
};

class sclBooleanConstant final : public sclWord {
public:
    explicit sclBooleanConstant(bool value) : value_(value) {}
    void getValueDirect(sclValue& value) const override { value.setBoolean(value_); }

private:
    bool value_;
};

class sclNumericalConstant final : public sclWord {
public:
    explicit sclNumericalConstant(double value) : value_(value) {}
    void getValueDirect(sclValue& value) const override { value.setNumber(value_); }

private:
    double value_;
};

class sclStringConstant final : public sclWord {
public:
    explicit sclStringConstant(const char* value) : value_(value) {}
    void getValueDirect(sclValue& value) const override { value.setString(value_.view()); }

private:
    gstr value_;
};

// Operator numbers (shared by binary and unary operators).
enum class sclOperator : int32_t {
    plus = 1, minus = 2, times = 3, divide = 4, power = 5, orWord = 6, andWord = 7, xorWord = 8, notWord = 9,
    equal = 10, unequal = 11, greater = 12, less = 13, greaterOrEqual = 14, lessOrEqual = 15,
    parenthesis = 16,
};

// AND, OR, XOR and the symbols * / ^ = <> > < >= <=.
class sclBinaryOperator : public sclKeyword {
public:
    sclBinaryOperator(sclOperator op, int32_t level) : op_(op), level_(level) { setOperatorLevel(level); }
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;  // 37
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;
    sclOperator op() const { return op_; }
    // value := value op right; both carry the same base type.
    void perform(sclTask& task, sclValue& value, const sclValue& right) const;

private:
    void performNumericalOperation(sclTask& task, sclValue& value, const sclValue& right) const;
    void performStringOperation(sclTask& task, sclValue& value, const sclValue& right) const;
    void performBooleanOperation(sclTask& task, sclValue& value, const sclValue& right) const;

    sclOperator op_;
    int32_t level_;
};

// "+" and "-": binary operators that are also signs where the caller allows one.
class sclSign final : public sclBinaryOperator {
public:
    using sclBinaryOperator::sclBinaryOperator;
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
};

// NOT and "(".
class sclUnaryOperator final : public sclKeyword {
public:
    sclUnaryOperator(sclOperator op, int32_t operandLevel) : op_(op), operandLevel_(operandLevel) {}
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // 4

private:
    sclOperator op_;
    int32_t operandLevel_;
};

// Words that end expressions: , ; ) ] and, through the derived classes, THEN, TO,
// STEP, DO, the colon, the line end and the end of the text.
class sclTermination : public sclKeyword {
public:
    // termError: this word ends an expression wrongly; assignmentError: it stands
    // where "=" was required; startError: it begins a statement.
    sclTermination(sclErr termError, sclErr assignmentError, sclErr startError = sclErr::commandOrAssignmentExpected)
        : termError_(termError), assignmentError_(assignmentError), startError_(startError) {
        setOperatorLevel(sclLevel::full - 1);
    }
    sclState execute(sclTask& task, sclState state) override;
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;  // 100
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // internal
    [[noreturn]] void generateExpressionTermError(sclTask& task) const override;
    [[noreturn]] void generateAssignmentError(sclTask& task, bool assignmentExpected) const override;

private:
    sclErr termError_;
    sclErr assignmentError_;
    sclErr startError_;
};

// THEN, TO, STEP and DO: each reports its own error at the start of a statement.
class sclClauseWord final : public sclTermination {
public:
    sclClauseWord(sclTerminator kind, sclErr error) : sclTermination(error, error, error) { setTerminatorKind(kind); }
    // THEN and DO pass over the block or the single statement that they open.
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
};

// ":".
class sclStatementSeparator final : public sclTermination {
public:
    sclStatementSeparator()
        : sclTermination(sclErr::misplacedCommandSeparator, sclErr::misplacedCommandSeparator,
                         sclErr::misplacedCommandSeparator) { setStatementEnd(sclState::colon); }
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
};

// The line end and the end of the text.
class sclEndOfLine final : public sclTermination {
public:
    explicit sclEndOfLine(bool endOfText)
        : sclTermination(sclErr::unexpectedEndOfLine, sclErr::unexpectedEndOfLine), endOfText_(endOfText) {
        setStatementEnd(endOfText ? sclState::ended : sclState::lineEnd);
    }
    sclState execute(sclTask& task, sclState state) override;  // an empty statement
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
    bool isEndOfText() const { return endOfText_; }

private:
    bool endOfText_;
};

// The handler of a statement keyword: called after the keyword was read, it reads
// its arguments (sclTask::parseArgument...) and the statement end, and returns the
// state of that end (or jumped after moving the read position).
using sclStatementHandler = sclState (*)(sclTask& task, sclState state);

// Statement keywords share this: a statement keyword inside an expression is
// error 38, after an operand error 4.
class sclStatementKeyword : public sclKeyword {
public:
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;            // 38
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;                  // 4
};

// GOTO and GOSUB: statements that also end the condition of IF and the
// expression of ON.
class sclFlowControlCommand final : public sclStatementKeyword {
public:
    sclFlowControlCommand(sclTerminator kind, sclStatementHandler handler) : handler_(handler) {
        setOperatorLevel(sclLevel::full - 1);
        setTerminatorKind(kind);
    }
    sclState execute(sclTask& task, sclState state) override { return handler_(task, state); }
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // internal
    [[noreturn]] void generateExpressionTermError(sclTask& task) const override;  // 73

private:
    sclStatementHandler handler_;
};

// ELSE, ELSEIF, ENDIF, ENDDO, UNTIL.
enum class sclBlockKind : int32_t { endif = 1, elseWord = 2, elseif = 3, enddo = 4, until = 5 };

class sclBlockKeyword final : public sclStatementKeyword {
public:
    sclBlockKeyword(sclBlockKind kind, sclErr misplacedError, sclStatementHandler handler)
        : kind_(kind), misplacedError_(misplacedError), handler_(handler) {}
    // Directly after THEN: the "Misplaced" error.
    sclState execute(sclTask& task, sclState state) override;
    // Counts only at the start of a statement (state lineEnd or colon).
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
    sclBlockKind kind() const { return kind_; }

private:
    sclBlockKind kind_;
    sclErr misplacedError_;
    sclStatementHandler handler_;
};

// Every other statement keyword. id is its index in the keyword table, by which
// the task's list of forbidden commands names it. A command without a handler is a
// statement this build does not carry out yet: error 30, as for a statement that
// the running kind of task does not allow.
class sclCommand final : public sclStatementKeyword {
public:
    sclCommand(int32_t id, sclStatementHandler handler) : id_(id), handler_(handler) {}
    sclState execute(sclTask& task, sclState state) override;
    int32_t id() const { return id_; }

private:
    int32_t id_;
    sclStatementHandler handler_;
};

// REM: the rest of the line is a remark.
class sclRemark final : public sclStatementKeyword {
public:
    sclState execute(sclTask& task, sclState state) override;  // 48 directly after THEN
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
};

// Number literals: one word each for decimal, "$" hexadecimal, "&" octal and "%"
// binary; the digits stand at the read position when the word is returned.
class sclNumberLiteral final : public sclKeyword {
public:
    explicit sclNumberLiteral(int base);
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // 4
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
    const gnumFormat& format() const { return format_; }

private:
    gnumFormat format_;
};

// The double quote: the text up to the next double quote, taken as it stands.
class sclStringLiteral final : public sclKeyword {
public:
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // 4
    sclStop scan(sclTask& task, sclSkipMode mode, sclState& state) override;
};

// "[" where no array name stands before it.
class sclSubscriptWord final : public sclKeyword {
public:
    sclState execute(sclTask& task, sclState state) override;                          // 52
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;  // 52
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;        // 36
};

// What a name that is not a keyword reads as when variables are not entered.
class sclUnknownKeyword final : public sclKeyword {
public:
    sclState execute(sclTask& task, sclState state) override;                                 // internal
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;         // internal
    sclKeyword* parseReference(sclTask& task, sclReference& reference) override;               // internal
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;               // 4
};

}  // namespace korval
