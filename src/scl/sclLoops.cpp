// WHILE/DO/ENDDO, REPEAT/UNTIL and FOR/TO/STEP/NEXT. Loop records stay on their
// stacks when a jump leaves the loop.
#include "scl/sclFlowStatements.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// An expression ended by the terminator kind expected, with the error for a
// statement end found there instead.
sclKeyword* readClause(sclTask& task, sclValue& value, sclTerminator expected, sclErr missing) {
    // The first word is read with variables entered, so a name first met in the clause becomes a
    // variable.
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, value, sclLevel::full);
    // A statement end where TO or DO belongs gets the specific "missing" error rather than the
    // generic term error.
    if (end->isStatementEnd()) task.fail(missing);
    if (end->getTerminatorKind() != expected) end->generateExpressionTermError(task);
    return end;
}

// Adds the step to the loop variable; true while the loop goes on.
bool stepLoop(sclTask& task, const sclForNextVector& loop) {
    double reached = 0;
    sclVariable* variable = loop.variable.variable();
    // A plain numeric variable is updated in place; an array element is read through the
    // reference, changed on a copy and written back.
    if (!variable->isArray()) {
        auto* scalar = static_cast<sclNumericalVariable*>(variable);
        scalar->setNumber(scalar->number() + loop.step);
        reached = scalar->number();
    } else {
        sclValue value;
        loop.variable.get(value);
        if (!value.isNumber()) throw "variable not numerical in sclForNextVector::next()";
        value.setNumber(value.number() + loop.step);
        reached = value.number();
        loop.variable.set(task, std::move(value));
    }
    // The sum is reduced like the limit in sclFor, so a sum that differs from the limit only in
    // its last bits still counts as reaching it.
    reached = sclValue::reduce(reached);
    // Example: FOR I = 1 TO 3 gives 2 and 3 (go on), then 4 (stop, and sclNext pops the record).
    return loop.step > 0 ? reached <= loop.end : reached >= loop.end;
}

}  // namespace

sclState sclWhile(sclTask& task, sclState) {
    // The WHILE keyword's position is where each pass jumps back to, so the condition is read
    // again on every pass.
    const uint32_t keyword = task.wordPosition();
    sclValue condition;
    readClause(task, condition, sclTerminator::doWord, sclErr::missingDo);
    if (!condition.isBoolean()) task.fail(sclErr::booleanExpected);
    sclKeyword* next = task.parseKeyword(false);
    // In the one-line form (a statement after DO on the same line), no record is pushed: the
    // statement runs and the read position returns to WHILE, or it is skipped when the condition
    // is false.
    if (!sclEndsLine(next)) {
        if (!condition.boolean()) return sclSkipSingle(task);
        if (sclExecuteSingle(task, next) == sclState::ended) return sclState::ended;
        task.setReadPosition(keyword);
        return sclState::jumped;
    }
    // In the block form the WHILE position is pushed; ENDDO jumps back to it.
    if (condition.boolean()) {
        task.checkStackRoom(task.control().whiles.size());
        task.control().whiles.push_back(keyword);
        return next->getStatementEnd();
    }
    // A false condition skips to the matching ENDDO; any other stop is a missing ENDDO.
    if (task.skipStatements(sclSkipMode::toEnddo) != sclStop::enddo) task.fail(sclErr::missingEnddo);
    return task.expectStatementEnd();
}

sclState sclEnddo(sclTask& task, sclState) {
    const uint32_t keyword = task.wordPosition();
    task.expectStatementEnd();
    std::vector<uint32_t>& whiles = task.control().whiles;
    if (whiles.empty()) task.failAt(sclErr::enddoWithoutDo, keyword);
    // The record is popped before WHILE runs again and pushes it anew if the condition still
    // holds, so the stack does not grow with each pass.
    task.setReadPosition(whiles.back());
    whiles.pop_back();
    return sclState::jumped;
}

sclState sclRepeat(sclTask& task, sclState) {
    const sclState end = task.expectStatementEnd();
    task.checkStackRoom(task.control().repeats.size());
    // The position after REPEAT's statement end is pushed, so UNTIL jumps into the body, not to
    // REPEAT itself.
    task.control().repeats.push_back(task.readPosition());
    return end;
}

sclState sclUntil(sclTask& task, sclState) {
    const uint32_t keyword = task.wordPosition();
    sclValue condition;
    // The condition is read before the stack is checked, so an expression error is reported before
    // UNTIL without REPEAT.
    const sclState end = task.endOf(task.parseKeyword(true)->parseExpression(task, condition, sclLevel::full));
    if (!condition.isBoolean()) task.fail(sclErr::booleanExpected);
    std::vector<uint32_t>& repeats = task.control().repeats;
    if (repeats.empty()) task.failAt(sclErr::untilWithoutRepeat, keyword);
    if (!condition.boolean()) {
        task.setReadPosition(repeats.back());
        return sclState::jumped;
    }
    repeats.pop_back();
    return end;
}

sclState sclFor(sclTask& task, sclState) {
    sclForNextVector loop;
    sclKeyword* first = task.parseKeyword(true);
    const uint32_t variable = task.wordPosition();
    sclKeyword* next = first->parseReference(task, loop.variable);
    if (loop.variable.baseType() != sclValue::NUMBER) task.failAt(sclErr::numericalVariableExpected, variable);
    if (next != task.words().equal) next->generateAssignmentError(task, true);

    sclValue start;
    readClause(task, start, sclTerminator::to, sclErr::missingTo);
    // The start number is taken before the value is moved into the loop variable.
    const double from = start.number();
    loop.variable.set(task, std::move(start));

    sclValue limit;
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, limit, sclLevel::full);
    if (!end->isStatementEnd() && end->getTerminatorKind() != sclTerminator::step) end->generateExpressionTermError(task);
    if (!limit.isNumber()) task.fail(sclErr::numberExpected);
    loop.end = sclValue::reduce(limit.number());
    if (end->getTerminatorKind() == sclTerminator::step) {
        sclValue step;
        end = task.parseKeyword(true)->parseExpression(task, step, sclLevel::full);
        task.endOf(end);
        if (!step.isNumber()) task.fail(sclErr::numberExpected);
        if (sclValue::reduce(step.number()) == 0) task.fail(sclErr::illegalValue);
        loop.step = step.number();
    } else {
        // Without STEP, the direction follows the limits: FOR I = 5 TO 1 steps by -1.
        loop.step = loop.end >= sclValue::reduce(from) ? 1 : -1;
    }
    const sclState state = task.endOf(end);
    // NEXT jumps to just after the FOR statement. FOR never compares the start with the limit, so
    // the body always runs at least once.
    loop.position = task.readPosition();
    task.checkStackRoom(task.control().forLoops.size());
    task.control().forLoops.push_back(std::move(loop));
    return state;
}

sclState sclNext(sclTask& task, sclState) {
    const uint32_t keyword = task.wordPosition();
    sclKeyword* word = task.parseKeyword(true);
    sclReference named;
    const uint32_t variable = task.wordPosition();
    if (!word->isStatementEnd()) {
        word = word->parseReference(task, named);
        if (!word->isStatementEnd()) word->generateAssignmentError(task, false);
    }
    std::vector<sclForNextVector>& loops = task.control().forLoops;
    if (loops.empty()) task.failAt(sclErr::nextWithoutFor, keyword);
    sclForNextVector& loop = loops.back();
    // A named variable must match the innermost loop only; an unnamed NEXT takes that loop.
    if (named.variable() && !(named == loop.variable)) task.failAt(sclErr::wrongNextVariable, variable);

    // A finished loop is popped and execution goes on after NEXT.
    if (!stepLoop(task, loop)) {
        loops.pop_back();
        return word->getStatementEnd();
    }
    task.setReadPosition(loop.position);
    return sclState::jumped;
}

}  // namespace korval
