// The call of a built-in function: its name, its parenthesised arguments, their
// checks, and the handler.
#include "scl/sclFunction.h"

#include "scl/sclTask.h"

namespace korval {

// Counts the masks up to the first zero, so {STRING, UNSIGNED, 0, ...} gives 2 and a mask after a
// zero is ignored; the bound stops the count at 6 when every mask is set.
sclFunction::sclFunction(int32_t id, const sclFunctionEntry& entry)
    : id_(id), handler_(entry.handler), masks_(entry.masks) {
    while (count_ < sclMaximumArguments && masks_[count_] != 0) ++count_;
}

sclKeyword* sclFunction::parseValue(sclTask& task, sclValue& value, bool) {
    // Tested before anything after the name is read, so a table entry with no handler is never
    // called, whatever follows it.
    if (!handler_ || task.forbidsFunction(id_)) task.fail(sclErr::inappropriateFunction);
    sclKeyword* next = task.parseKeyword(false);
    if (next == task.words().leftBracket) task.fail(sclErr::notAnArray);
    // With no arguments, the word already read after the name goes back to the caller unchanged;
    // in TIME + 1 that word is "+".
    if (count_ == 0) {
        handler_(task, value, nullptr, nullptr);
        return next;
    }
    if (next != task.words().leftParenthesis) task.fail(sclErr::parameterListExpected);
    // The argument values live in storage the frame takes from the task, and they are used only
    // while the frame is in scope, which covers the handler call.
    const sclTask::argumentFrame frame(task, count_);
    sclValue* arguments = frame.values();
    uint32_t positions[sclMaximumArguments];
    readArguments(task, arguments, positions);
    // The masks are checked only after the whole list has been read, so a syntax error in a later
    // argument is reported before a type error in an earlier one.
    for (uint32_t i = 0; i < count_; ++i) {
        if (!arguments[i].has(masks_[i])) task.failAt(sclValue::checkError(masks_[i]), positions[i]);
    }
    handler_(task, value, arguments, positions);
    // readArguments stopped on ")", so this reads the word after the call.
    return task.parseKeyword(false);
}

// Reads the arguments up to the closing parenthesis.
void sclFunction::readArguments(sclTask& task, sclValue* arguments, uint32_t* positions) const {
    const sclSpecialWords& words = task.words();
    for (uint32_t i = 0; i < count_; ++i) {
        sclKeyword* first = task.parseKeyword(true);
        // The position of the argument's first word is what failAt names when a mask check or the
        // handler faults this argument.
        positions[i] = task.wordPosition();
        sclKeyword* end = first->parseExpression(task, arguments[i], sclLevel::full);
        // Tested before the separator checks, so a call such as F(1 at the end of a line gives 95,
        // not 78 or 81.
        if (end->isStatementEnd()) task.fail(sclErr::unmatchedLeftParenthesis);
        const bool last = i + 1 == count_;
        // In a two-argument call, the first argument must end with "," and the second with ")".
        if (end == (last ? words.rightParenthesis : words.comma)) continue;
        // A comma after the last argument means too many; a ")" after an earlier argument means
        // too few; any other word that ended the expression reports its own error.
        if (end == words.comma) task.fail(sclErr::tooManyParameters);
        if (end == words.rightParenthesis) task.fail(sclErr::tooFewParameters);
        end->generateExpressionTermError(task);
    }
}

// A function word never acts as a binary operator: the call fails with error 4, so it never
// returns a word.
sclKeyword* sclFunction::evaluateBinaryOperator(sclTask& task, sclValue&) { task.fail(sclErr::binaryOperatorExpected); }

}  // namespace korval
