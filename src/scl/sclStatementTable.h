// The statement keywords by family. Each family lists its names with their
// handlers in a file of its own, so that the families grow independently; the
// keyword table (sclKeywordTable.cpp) enters them all at start-up.
//
// Adding a statement:
//   1. Write the handler, sclState sclXxx(sclTask& task, sclState state), in the
//      file of its family. It is called after the keyword was read and after the
//      task allowed it. It reads its arguments with
//          task.parseArgument(value, sclValue::STRING, sclArgumentEnd::more)
//          task.parseVariableArgument(reference, sclValue::BOOLEAN, sclArgumentEnd::last)
//      (arguments are separated by ",", without parentheses; the last one ends at
//      the statement end; sclArgumentEnd::either lets an optional argument follow).
//      Each returns the word that ended the argument; the handler returns
//      task.endOf(word), the state of the statement end. A statement without
//      arguments returns task.expectStatementEnd(). Faults, named in sclError.h:
//      task.fail(sclErr::typeMismatch) at the last word read,
//      task.failAt(sclErr::illegalValue, position) elsewhere (sclTask::wordPosition()
//      taken before reading an argument names that argument).
//   2. Give the name's entry in its family's table that handler. An entry without
//      a handler is a statement not carried out yet: error 30 when it is run.
#pragma once

#include <span>

#include "scl/sclKeyword.h"

namespace korval {

struct sclStatementEntry {
    const char* name;
    sclStatementHandler handler = nullptr;
};

// END, FOR, IF, NEXT, ON, REPEAT, RETURN, WHILE (sclFlowStatements.cpp).
std::span<const sclStatementEntry> sclFlowStatements();
// The console, dialog, file and log statements (sclConsoleStatements.cpp).
std::span<const sclStatementEntry> sclConsoleStatements();
// The statements on registers, drivers, ports, programs and the network
// (sclStationStatements.cpp).
std::span<const sclStatementEntry> sclStationStatements();

}  // namespace korval
