// Starting a program of the machine from a command line, detached from the station:
// in a session of its own, with default signals, no descriptor of the station's
// beyond 0, 1 and 2 (standard input reads /dev/null), and reaped when it ends so
// that it never stays a zombie.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

// A command line as it is started: its words, unless the shell must read it.
// Words are separated by blanks and TABs; double quotes group blanks into a word
// and are removed (an unclosed quote runs to the end). A line holding any of
// | & ; < > ( ) $ ` \ ' * ? [ ] { } ~ or a line end is handed whole to /bin/sh -c.
struct gcommandLine {
    std::vector<std::string> words;
    bool needsShell = false;
};
gcommandLine splitCommandLine(std::string_view text);

// The process id, or nothing when it could not be started (no words, a program
// not found or not executable, no resources). A line read by the shell starts as
// long as the shell does: what it runs is the shell's business.
std::optional<pid_t> launchDetached(std::string_view commandLine);

}  // namespace korval
