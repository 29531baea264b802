// The words that end expressions and statements: , ; ) ] THEN TO STEP DO, the
// colon, the line end and the end of the text, with their parts in skipping.
#include "scl/sclKeyword.h"
#include "scl/sclTask.h"

namespace korval {

sclState sclTermination::execute(sclTask& task, sclState) { task.fail(startError_); }

sclKeyword* sclTermination::parseValue(sclTask& task, sclValue&, bool) { task.fail(sclErr::valueExpected); }

sclKeyword* sclTermination::evaluateBinaryOperator(sclTask&, sclValue&) {
    throw "sclTermination::evaluateBinaryOperator() was called";
}

void sclTermination::generateExpressionTermError(sclTask& task) const { task.fail(termError_); }

void sclTermination::generateAssignmentError(sclTask& task, bool) const { task.fail(assignmentError_); }

// THEN opens a block when it ends the line, else one statement; DO likewise while
// a WHILE block is being skipped.
sclStop sclClauseWord::scan(sclTask& task, sclSkipMode mode, sclState& state) {
    state = sclState::inside;
    const sclTerminator kind = getTerminatorKind();
    const bool opensBlock = (kind == sclTerminator::then && (mode == sclSkipMode::falseBlock || mode == sclSkipMode::toEndif)) ||
                            (kind == sclTerminator::doWord && mode == sclSkipMode::toEnddo);
    if (!opensBlock) return sclStop::goOn;
    sclKeyword* next = task.parseKeyword(false);
    sclStop stop;
    if (next->getStatementEnd() == sclState::lineEnd) {
        stop = task.skipStatements(kind == sclTerminator::then ? sclSkipMode::toEndif : sclSkipMode::toEnddo);
    } else if (next->getStatementEnd() == sclState::ended) {
        return sclStop::textEnd;
    } else {
        task.setReadPosition(task.wordPosition());
        stop = task.skipStatements(sclSkipMode::singleStatement);
        if (stop == sclStop::lineEnd) state = sclState::lineEnd;
        if (stop == sclStop::colon) state = sclState::colon;
    }
    return stop == sclStop::textEnd ? sclStop::textEnd : sclStop::goOn;
}

sclStop sclStatementSeparator::scan(sclTask&, sclSkipMode mode, sclState& state) {
    if (mode == sclSkipMode::singleStatement) return sclStop::colon;
    state = sclState::colon;
    return sclStop::goOn;
}

// An empty statement; a colon directly before it is misplaced.
sclState sclEndOfLine::execute(sclTask& task, sclState state) {
    if (state == sclState::colon) task.fail(sclErr::misplacedCommandSeparator);
    return getStatementEnd();
}

sclStop sclEndOfLine::scan(sclTask&, sclSkipMode mode, sclState& state) {
    if (endOfText_) return sclStop::textEnd;
    if (mode == sclSkipMode::singleStatement) return sclStop::lineEnd;
    state = sclState::lineEnd;
    return sclStop::goOn;
}

}  // namespace korval
