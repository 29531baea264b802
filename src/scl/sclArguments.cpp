// Statement arguments: expressions and variables separated by "," and ended by the
// statement end, their type checks, and line numbers as jump targets.
#include "scl/sclTask.h"

namespace korval {

namespace {

sclErr variableTypeError(uint32_t requiredType) {
    if (requiredType == sclValue::STRING) return sclErr::stringVariableExpected;
    if (requiredType == sclValue::BOOLEAN) return sclErr::booleanVariableExpected;
    return sclErr::numericalVariableExpected;
}

}  // namespace

sclKeyword* sclTask::parseArgument(sclValue& argument, uint32_t typeMask, sclArgumentEnd end) {
    sclKeyword* first = parseKeyword(true);
    const uint32_t position = wordPosition();
    sclKeyword* term = first->parseExpression(*this, argument, sclLevel::full);
    if (term == words_.comma) {
        if (end == sclArgumentEnd::last) fail(sclErr::tooManyArguments);
    } else if (term->isStatementEnd()) {
        if (end == sclArgumentEnd::more) fail(sclErr::tooFewArguments);
    } else {
        term->generateExpressionTermError(*this);
    }
    if (!argument.has(typeMask)) failAt(sclValue::checkError(typeMask), position);
    return term;
}

// After a variable, a word that is neither "," nor a statement end is reported as
// standing where the statement could have ended (as after NEXT's variable).
sclKeyword* sclTask::parseVariableArgument(sclReference& variable, uint32_t requiredType, sclArgumentEnd end) {
    sclKeyword* first = parseKeyword(true);
    const uint32_t position = wordPosition();
    sclKeyword* term = first->parseReference(*this, variable);
    if (term == words_.comma) {
        if (end == sclArgumentEnd::last) fail(sclErr::tooManyArguments);
    } else if (term->isStatementEnd()) {
        if (end == sclArgumentEnd::more) fail(sclErr::tooFewArguments);
    } else {
        term->generateAssignmentError(*this, false);
    }
    if (!(variable.baseType() & requiredType)) failAt(variableTypeError(requiredType), position);
    return term;
}

sclState sclTask::endOf(sclKeyword* word) {
    if (!word->isStatementEnd()) word->generateExpressionTermError(*this);
    return word->getStatementEnd();
}

sclKeyword* sclTask::readStatementEnd() {
    const char* before = read_;
    sclKeyword* word = parseKeyword(false);
    if (word->isStatementEnd()) return word;
    read_ = before;
    return nullptr;
}

sclKeyword* sclTask::parseLineNumber(uint32_t& position, bool listAllowed) {
    sclKeyword* first = parseKeyword(true);
    const uint32_t start = wordPosition();
    sclValue value;
    sclKeyword* term = first->parseExpression(*this, value, sclLevel::full);
    if (!term->isStatementEnd() && !(listAllowed && term == words_.comma)) term->generateExpressionTermError(*this);
    if (!value.has(sclValue::UNSIGNED)) failAt(sclErr::illegalLineNumber, start);
    // The line last reached from here is remembered.
    const uint32_t number = value.unsignedValue();
    cachedExtra& jump = extraAt(text_ + start);
    if (jump.lineTarget == UINT32_MAX || jump.lineNumber != number) {
        const auto line = lineTable_->find(number);
        if (line == lineTable_->end()) failAt(sclErr::unknownLineNumber, start);
        jump.lineNumber = number;
        jump.lineTarget = line->second;
    }
    position = jump.lineTarget;
    return term;
}

}  // namespace korval
