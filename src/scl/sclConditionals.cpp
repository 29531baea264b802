// IF, ELSEIF, ELSE and ENDIF: one-line and block forms. The IF depth counts the
// block IFs whose branch is being executed.
#include "scl/sclFlowStatements.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// The condition of IF or ELSEIF: it must end with THEN, GOTO or GOSUB and be a
// boolean. Returns the word that ended it.
sclKeyword* readCondition(sclTask& task, bool& condition) {
    sclValue value;
    sclKeyword* end = task.parseKeyword(true)->parseExpression(task, value, sclLevel::full);
    if (end->isStatementEnd()) task.fail(sclErr::missingThen);
    const sclTerminator kind = end->getTerminatorKind();
    if (kind != sclTerminator::then && kind != sclTerminator::gotoWord && kind != sclTerminator::gosub) {
        end->generateExpressionTermError(task);
    }
    if (!value.isBoolean()) task.fail(sclErr::booleanExpected);
    condition = value.boolean();
    return end;
}

// A false block: passed over to its ENDIF, or into its ELSE branch or its first
// true ELSEIF branch.
sclState skipFalseBlock(sclTask& task) {
    for (;;) {
        switch (task.skipStatements(sclSkipMode::falseBlock)) {
        case sclStop::endif: return task.expectStatementEnd();
        case sclStop::elseWord: {
            const sclState end = task.expectStatementEnd();
            ++task.control().ifDepth;
            return end;
        }
        case sclStop::elseif: {
            bool condition = false;
            sclKeyword* end = readCondition(task, condition);
            if (end->getTerminatorKind() != sclTerminator::then) task.fail(sclErr::singleStatementAfterElseif);
            sclKeyword* next = task.parseKeyword(false);
            if (!sclEndsLine(next)) task.fail(sclErr::singleStatementAfterElseif);
            if (!condition) break;
            ++task.control().ifDepth;
            return next->getStatementEnd();
        }
        default: task.fail(sclErr::missingEndif);
        }
    }
}

// Passes over the rest of the present line.
void skipRestOfLine(sclTask& task) {
    sclStop stop;
    do stop = task.skipStatements(sclSkipMode::singleStatement);
    while (stop == sclStop::colon);
    if (stop == sclStop::textEnd) task.fail(sclErr::missingEndif);
}

// Leaves the IF whose branch is being executed.
void leaveBlock(sclTask& task, uint32_t keyword, sclErr withoutIf) {
    int32_t& depth = task.control().ifDepth;
    if (depth == 0) task.failAt(withoutIf, keyword);
    --depth;
}

}  // namespace

sclState sclIf(sclTask& task, sclState) {
    bool condition = false;
    sclKeyword* end = readCondition(task, condition);
    // A variable after THEN is read as one, so that running the statement needs no
    // second reading.
    sclKeyword* next = end->getTerminatorKind() == sclTerminator::then ? task.parseKeywordOrKnownVariable() : end;
    if (!sclEndsLine(next)) return condition ? sclExecuteSingle(task, next) : sclSkipSingle(task);
    if (!condition) return skipFalseBlock(task);
    ++task.control().ifDepth;
    return next->getStatementEnd();
}

// The end of a true branch: the rest up to ENDIF is passed over.
sclState sclElse(sclTask& task, sclState) {
    const uint32_t keyword = task.wordPosition();
    task.expectStatementEnd();
    leaveBlock(task, keyword, sclErr::elseWithoutIf);
    switch (task.skipStatements(sclSkipMode::falseBlock)) {
    case sclStop::endif: return task.expectStatementEnd();
    case sclStop::elseWord:
    case sclStop::elseif: task.fail(sclErr::duplicateElse);
    default: task.fail(sclErr::missingEndif);
    }
}

sclState sclElseif(sclTask& task, sclState) {
    leaveBlock(task, task.wordPosition(), sclErr::elseWithoutIf);
    skipRestOfLine(task);
    if (task.skipStatements(sclSkipMode::toEndif) != sclStop::endif) task.fail(sclErr::missingEndif);
    return task.expectStatementEnd();
}

sclState sclEndif(sclTask& task, sclState) {
    const uint32_t keyword = task.wordPosition();
    const sclState end = task.expectStatementEnd();
    leaveBlock(task, keyword, sclErr::endifWithoutIf);
    return end;
}

}  // namespace korval
