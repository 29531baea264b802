// sclDataProcessorTask: a register's PROCESSOR program run on the caller's thread
// (the processing queue) for one field of a message. The program gets the field as
// its argument variables FIELD$ (the bytes) and FIELD (their number, when the
// bytes read as one); what it leaves in RESULT, RESULT$ and RESULT% is its result.
// The kind forbids every statement that acts outside the program, and runs at most
// 500 instructions unless the program's LIMIT says otherwise.
#pragma once

#include <string_view>

#include "registers/registerObserver.h"
#include "scl/sclThreadTask.h"

namespace korval {

// Runs the data processors of one station. Its memory ceiling is read once, when
// it is made: a processor runs for every field, too often to read the machine
// settings each time.
class sclDataProcessors {
public:
    // errors: where the processors' reported failures go; it outlives this.
    sclDataProcessors(const gdeclarationContext& station, sclThreadConsole& errors);

    // Runs program on field. A script error ends it with result.failed set; it is
    // reported to errors (as a thread task's error) only when reportFailure is set.
    gprocessorResult run(const gprogram& program, std::string_view field, bool reportFailure) const;

private:
    sclThreadConsole& errors_;
    uint64_t memoryCeiling_;
};

}  // namespace korval
