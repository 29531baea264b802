// How every subcommand answers a request for help and bad usage: the usage on
// stdout with status 0 when asked for, on stderr with status 64 otherwise.
#pragma once

namespace korval {

inline constexpr int badUsage = 64;

// argv[1] is the subcommand: true when "--help" is any word after it, or "-h"
// the first (a later "-h" may be a name or a value).
bool asksForHelp(int argc, char** argv);

// Prints usage on stdout and answers 0 when asked, else on stderr with badUsage.
int answerUsage(const char* usage, bool asked = false);

}  // namespace korval
