// Jumps to numbered lines: GOTO, GOSUB/RETURN, ON ... GOTO/GOSUB, and END.
#include "scl/sclFlowStatements.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// Pushes the read position (after the calling statement) as a return position.
void pushReturn(sclTask& task) {
    // checkStackRoom is given the depth before the push, and the push follows only after that call
    // returns.
    task.checkStackRoom(task.control().gosubs.size());
    task.control().gosubs.push_back(task.readPosition());
}

}  // namespace

sclState sclGoto(sclTask& task, sclState) {
    uint32_t target = 0;
    task.parseLineNumber(target, false);
    task.setReadPosition(target);
    return sclState::jumped;
}

sclState sclGosub(sclTask& task, sclState) {
    uint32_t target = 0;
    task.parseLineNumber(target, false);
    // The line number is read first, so the pushed read position lies after the GOSUB statement.
    // The push must also come before setReadPosition, or RETURN would come back to the target.
    pushReturn(task);
    task.setReadPosition(target);
    return sclState::jumped;
}

sclState sclReturn(sclTask& task, sclState) {
    // This is taken before the statement end is read, so the empty-stack error points at RETURN
    // itself.
    const uint32_t keyword = task.wordPosition();
    task.expectStatementEnd();
    std::vector<uint32_t>& gosubs = task.control().gosubs;
    if (gosubs.empty()) task.failAt(sclErr::returnWithoutGosub, keyword);
    const uint32_t back = gosubs.back();
    gosubs.pop_back();
    // A stored position of 0 marks a subroutine that the system started, so there is no line to go
    // back to.
    if (back == 0) return sclState::systemReturn;
    task.setReadPosition(back);
    return sclState::jumped;
}

// Every line of the list is looked up, even those not chosen.
sclState sclOn(sclTask& task, sclState) {
    sclValue choice;
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, choice, sclLevel::full);
    if (end->isStatementEnd()) task.fail(sclErr::missingGotoOrGosub);
    const sclTerminator kind = end->getTerminatorKind();
    if (kind != sclTerminator::gotoWord && kind != sclTerminator::gosub) end->generateExpressionTermError(task);
    if (!choice.isNumber()) task.fail(sclErr::numberExpected);
    // A choice without the POSITIVE flag gives 0, which picks no line.
    const uint64_t chosen = choice.has(sclValue::POSITIVE) ? choice.unsignedValue() : 0;
    uint64_t count = 0;
    uint32_t target = 0;
    do {
        uint32_t line = 0;
        end = task.parseLineNumber(line, true);
        // For ON X GOSUB 100, 200, 300 with X = 2, count reaches 2 at 200 and target becomes 200;
        // the loop still reads 300, so the whole list is checked.
        if (++count == chosen) target = line;
    } while (end == task.words().comma);
    // With X = 0 or X = 5 in that example, nothing is pushed or moved, and the statement ends as
    // the word after the list ends it.
    if (chosen == 0 || chosen > count) return end->getStatementEnd();
    if (kind == sclTerminator::gosub) pushReturn(task);
    task.setReadPosition(target);
    return sclState::jumped;
}

sclState sclEnd(sclTask& task, sclState) {
    task.expectStatementEnd();
    return sclState::ended;
}

}  // namespace korval
