// The station loader's answer: its code, each with what it says about the file,
// and where loading stopped. The numbers are a contract: they are the exit status
// of `korval-station check` and appear in its report. Twin: the table of loader
// codes in docs/station-file.md, which changes with this list.
#pragma once

#include <cstdint>
#include <string>

namespace korval {

enum class gloadCode : int32_t {
    ok = 0,               // loaded (for one step of the loader: no fault)
    openFailed = 1,       // the file could not be opened (the reader told the operator)
    notARecordWord = 2,   // a top-level word is not a record word
    unknownKeyword = 3,   // unknown keyword, or one the declaration does not take
    badName = 4,          // the name is not exactly one non-empty field
    badValue = 5,         // a malformed or out-of-range value
    noName = 6,           // a record word without a name
    emptyValue = 7,       // a keyword that needs a value has none
    endOfFile = 8,        // the file ends inside a declaration
    definedTwice = 9,     // a name declared twice
    keywordTwice = 10,    // a keyword given twice
    incomplete = 11,      // END of an incomplete declaration or block
    otherRecordWord = 12, // the name belongs to an object of another record word
    undefinedName = 13,   // a name used but never declared
    portCheck = 14,       // a port's POLL lines do not resolve
    imageLibrary = 15,    // the image library could not be opened, or the operator gave up on an invalid one
};

// For a rejected file, where loading stopped and why, so that whoever fixes the
// file can find the place and see what to write there.
struct gloadOutcome {
    gloadCode code = gloadCode::ok;
    uint32_t line = 0;  // 0 when the fault has no line (open failure, end-of-file checks)
    std::string word;   // the record word or keyword at fault, when there is one
    std::string detail; // the object at fault for the end-of-file checks
    // What was wrong, with the value at fault, and what was expected where the
    // reader of the value knows its form: "x" does not read: expected YES or NO;
    // empty for the end-of-file checks, whose detail says it.
    std::string reason;
};

}  // namespace korval
