// ELSE, ELSEIF, ENDIF, ENDDO and UNTIL as words: misplaced directly after THEN,
// and the stops they make while statements are skipped.
#include "scl/sclKeyword.h"
#include "scl/sclTask.h"

namespace korval {

sclState sclBlockKeyword::execute(sclTask& task, sclState state) {
    if (state == sclState::afterThen) task.fail(misplacedError_);
    return handler_(task, state);
}

// Which stop this keyword makes in a mode, goOn where it is passed over.
namespace {

sclStop stopOf(sclBlockKind kind, sclSkipMode mode) {
    switch (kind) {
    case sclBlockKind::endif:
        return mode == sclSkipMode::falseBlock || mode == sclSkipMode::toEndif ? sclStop::endif : sclStop::goOn;
    case sclBlockKind::elseWord: return mode == sclSkipMode::falseBlock ? sclStop::elseWord : sclStop::goOn;
    case sclBlockKind::elseif: return mode == sclSkipMode::falseBlock ? sclStop::elseif : sclStop::goOn;
    case sclBlockKind::enddo: return mode == sclSkipMode::toEnddo ? sclStop::enddo : sclStop::goOn;
    default: return sclStop::goOn;
    }
}

}  // namespace

sclStop sclBlockKeyword::scan(sclTask& task, sclSkipMode mode, sclState& state) {
    const bool atStatementStart = state == sclState::lineEnd || state == sclState::colon;
    state = sclState::inside;
    if (!atStatementStart) return sclStop::goOn;
    if (kind_ == sclBlockKind::elseif && mode == sclSkipMode::toEndif) {
        // The rest of the ELSEIF line belongs to the block being passed over.
        sclStop stop;
        do stop = task.skipStatements(sclSkipMode::singleStatement);
        while (stop == sclStop::colon);
        if (stop == sclStop::textEnd) return sclStop::textEnd;
        state = sclState::lineEnd;
        return sclStop::goOn;
    }
    return stopOf(kind_, mode);
}

}  // namespace korval
