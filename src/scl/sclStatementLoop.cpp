// Running a program: the statement loop with its instruction budget and periodic
// yield, skipping statements that are not executed, and subroutines that the
// system starts.
#include <cstdlib>
#include <new>

#include "scl/program.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// The program's LIMIT, when it names one above 0.
int64_t declaredLimit(const gprogram& program) {
    const gstr& limit = program.limit();
    if (limit.isEmpty()) return 0;
    char* end = nullptr;
    const long long value = std::strtoll(limit.c_str(), &end, 10);
    return *end == '\0' && value > 0 ? value : 0;
}

constexpr uint32_t statementsPerYield = 10;

}  // namespace

void sclTask::prepareRun(uint32_t position) {
    lineTable_ = &program_.lineTable();
    const int64_t limit = declaredLimit(program_);
    budget_ = limit > 0 ? limit : environment_.defaultInstructionLimit();
    read_ = wordStart_ = text_ + position;
}

void sclTask::run() {
    uint32_t start = 0;
    while (text_[start] == ' ' || text_[start] == '\t' || (text_[start] >= '0' && text_[start] <= '9')) ++start;
    prepareRun(start);
    executeStatements(sclState::lineEnd);
}

bool sclTask::runSubroutine(uint32_t position) {
    const uint32_t resume = readPosition();
    checkStackRoom(control_.gosubs.size());
    control_.gosubs.push_back(0);
    prepareRun(position);
    if (executeStatements(sclState::lineEnd) != sclState::systemReturn) return false;
    setReadPosition(resume);
    return true;
}

// The machine refusing memory to a statement is a script error like the task's
// own ceiling (error 1): the statement ends and what it built is released.
sclState sclTask::executeStatements(sclState state) {
    while (state != sclState::ended && state != sclState::systemReturn) {
        if (environment_.mustStop(0)) return state;
        if (budget_ == 0) failAt(sclErr::instructionLimitExceeded, readPosition());
        try {
            state = parseKeyword(true)->execute(*this, state);
        } catch (const std::bad_alloc&) {
            fail(sclErr::arrayTooLarge);
        }
        if (budget_ > 0) --budget_;
        if (++statementCount_ == statementsPerYield) {
            statementCount_ = 0;
            environment_.accountTime();
        }
    }
    return state;
}

// Skipping from a position in a mode always ends at the same place with the same
// stop: it is remembered for the position (faults are not, and recur).
sclStop sclTask::skipStatements(sclSkipMode mode) {
    const char* start = read_;
    {
        const cachedExtra& known = extraAt(start);
        if (known.skipMode == static_cast<int32_t>(mode)) {
            wordStart_ = text_ + known.skipStopWord;
            read_ = text_ + known.skipEnd;
            return known.skipStop;
        }
    }
    const sclStop stop = skipStatementsOnce(mode);
    cachedExtra& skipped = extraAt(start);
    skipped.skipMode = static_cast<int32_t>(mode);
    skipped.skipStop = stop;
    skipped.skipStopWord = wordPosition();
    skipped.skipEnd = readPosition();
    return stop;
}

sclStop sclTask::skipStatementsOnce(sclSkipMode mode) {
    nestingGuard nested(*this);
    sclState state = sclState::lineEnd;
    for (;;) {
        const sclStop stop = parseKeyword(false)->scan(*this, mode, state);
        if (stop != sclStop::goOn) return stop;
    }
}

}  // namespace korval
