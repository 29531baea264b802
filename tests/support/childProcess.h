// Test support for the command-line programs: a program run as a child with its
// stdout and stderr on pipes, reads with a time limit, and Unix socket clients.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace korval::test {

struct childRun {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// Starts program with args; the child inherits the environment (KORVAL_HOME).
childRun startProgram(const std::string& program, const std::vector<std::string>& args);
// Waits for the child, closes its pipes; its exit status, or -1 when a signal ended it.
int exitStatus(childRun& run);

// What came on descriptor until count bytes, or until limit passed.
std::string readFor(int descriptor, size_t count,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
// What came on descriptor until text was among it, or until limit passed.
std::string readUntil(int descriptor, const std::string& text, std::chrono::milliseconds limit);

// A connected Unix stream socket, -1 (with a test failure) when it cannot connect.
int connectUnix(const std::string& path);
// Writes bytes and reads an answer of answerLength bytes.
std::string ask(int descriptor, const std::string& bytes, size_t answerLength);

}  // namespace korval::test
