// The flow statements by name, and what single statements after THEN and DO share.
#include "scl/sclFlowStatements.h"

#include "scl/sclStatementTable.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// Lists eight of the fifteen handlers declared in sclFlowStatements.h, each paired with the name a
// program writes.
const sclStatementEntry statements[] = {
    {"END", sclEnd},
    {"FOR", sclFor},
    {"IF", sclIf},
    {"NEXT", sclNext},
    {"ON", sclOn},
    {"REPEAT", sclRepeat},
    {"RETURN", sclReturn},
    {"WHILE", sclWhile},
};

}  // namespace

// The span refers to the static array, so it stays valid for the life of the program and always
// holds eight entries.
std::span<const sclStatementEntry> sclFlowStatements() { return statements; }

sclState sclExecuteSingle(sclTask& task, sclKeyword* word) {
    // The guard is a local object, so it lasts for the whole run of the single statement,
    // including any statement it starts in turn.
    sclTask::nestingGuard nested(task);
    if (word == task.words().unknown) word = task.rereadWithVariables();
    return word->execute(task, sclState::afterThen);
}

sclState sclSkipSingle(sclTask& task) {
    // Moves reading back to the start of the last word read, so that the skip sees the statement's
    // first word instead of starting after it.
    task.setReadPosition(task.wordPosition());
    // Statements after a colon on the same line still run; every other stop is reported as a line
    // end.
    return task.skipStatements(sclSkipMode::singleStatement) == sclStop::colon ? sclState::colon : sclState::lineEnd;
}

}  // namespace korval
