// Passwords for the command line: from a terminal with a prompt and without echo,
// from a pipe or a file one line each. Never echoed, never kept beyond their use.
#pragma once

#include <optional>
#include <string>

namespace korval {

// The next line of standard input without its line end; nothing at the end of the
// input. On a terminal, prompt goes to stderr and echo is off while the line is typed.
std::optional<std::string> readPassword(const char* prompt);

}  // namespace korval
