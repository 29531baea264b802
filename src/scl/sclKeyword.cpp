// The base behaviour of words, the expression loop, and the words that only
// report: statement keywords inside expressions, "[" without an array, and the
// unknown name.
#include "scl/sclKeyword.h"

#include "scl/sclTask.h"

namespace korval {

// Words without their own execute, such as constants and binary operators, land here when they
// begin a statement.
sclState sclKeyword::execute(sclTask& task, sclState) { task.fail(sclErr::commandOrAssignmentExpected); }

sclKeyword* sclKeyword::parseReference(sclTask& task, sclReference&) { task.fail(sclErr::variableNameExpected); }

// Ordinary words leave the skip loop inside a statement, so a block keyword directly after them
// does not count as a statement start.
sclStop sclKeyword::scan(sclTask&, sclSkipMode, sclState& state) {
    state = sclState::inside;
    return sclStop::goOn;
}

void sclKeyword::generateExpressionTermError(sclTask&) const {
    // This throws a string rather than a script error. sclTermination and sclFlowControlCommand,
    // the words that end expressions, override it, so reaching this means an expression ended on
    // some other word.
    throw "sclKeyword::generateExpressionTermError() was called";
}

void sclKeyword::generateAssignmentError(sclTask& task, bool assignmentExpected) const {
    task.fail(assignmentExpected ? sclErr::assignmentOperatorExpected : sclErr::syntaxError);
}

void sclKeyword::generateStatementEndError(sclTask& task) const { task.fail(sclErr::syntaxError); }

sclKeyword* sclKeyword::parseExpression(sclTask& task, sclValue& value, int32_t level) {
    // The guard lives for the whole evaluation, including nested operands. signAllowed is true
    // only for levels below sclLevel::sum, so a first word of "-" is taken as a sign at full,
    // comparison or NOT level, but not at sum, product or power level.
    sclTask::nestingGuard nested(task);
    return applyOperators(task, parseValue(task, value, level < sclLevel::sum), value, level);
}

// The loop stops at the first word that is not an operator at level. At sclLevel::sum a second "-"
// stops it (same level, grouping from the left), while at sclLevel::comparison a second "=" is
// applied. Terminations, with level full - 1, stop it at every level.
sclKeyword* sclKeyword::applyOperators(sclTask& task, sclKeyword* word, sclValue& value, int32_t level) {
    while (word->isOperatorAt(level)) word = word->evaluateBinaryOperator(task, value);
    return word;
}

sclKeyword* sclWord::parseValue(sclTask& task, sclValue& value, bool) {
    // Constants and variables give their value without reading further; readAfterScalar then
    // fetches the word that follows.
    getValueDirect(value);
    return task.readAfterScalar();
}

sclKeyword* sclWord::evaluateBinaryOperator(sclTask& task, sclValue&) { task.fail(sclErr::binaryOperatorExpected); }

// Each constant class overrides this, since sclWord itself holds no value.
void sclWord::getValueDirect(sclValue&) const { throw "sclWord::getValueDirect() was called!"; }

sclKeyword* sclStatementKeyword::parseValue(sclTask& task, sclValue&, bool) { task.fail(sclErr::misplacedCommand); }

sclKeyword* sclStatementKeyword::evaluateBinaryOperator(sclTask& task, sclValue&) {
    task.fail(sclErr::binaryOperatorExpected);
}

sclKeyword* sclFlowControlCommand::evaluateBinaryOperator(sclTask&, sclValue&) {
    throw "sclFlowControlCommand::evaluateBinaryOperator() was called";
}

void sclFlowControlCommand::generateExpressionTermError(sclTask& task) const { task.fail(sclErr::syntaxError); }

// A command with no handler and one the task forbids by its id report the same error; only
// otherwise is the handler called.
sclState sclCommand::execute(sclTask& task, sclState state) {
    if (!handler_ || task.forbidsCommand(id_)) task.fail(sclErr::inappropriateCommand);
    return handler_(task, state);
}

sclState sclSubscriptWord::execute(sclTask& task, sclState) { task.fail(sclErr::missingArrayName); }

sclKeyword* sclSubscriptWord::parseValue(sclTask& task, sclValue&, bool) { task.fail(sclErr::missingArrayName); }

sclKeyword* sclSubscriptWord::evaluateBinaryOperator(sclTask& task, sclValue&) {
    task.fail(sclErr::misplacedArraySubscript);
}

sclState sclUnknownKeyword::execute(sclTask&, sclState) { throw "sclUnknownKeyword::execute() was called"; }

sclKeyword* sclUnknownKeyword::parseValue(sclTask&, sclValue&, bool) {
    throw "sclUnknownKeyword::parseValue() was called";
}

sclKeyword* sclUnknownKeyword::parseReference(sclTask&, sclReference&) {
    throw "sclUnknownKeyword::parseReference() was called";
}

sclKeyword* sclUnknownKeyword::evaluateBinaryOperator(sclTask& task, sclValue&) {
    task.fail(sclErr::binaryOperatorExpected);
}

}  // namespace korval
