// Test support for the command-line programs: a program run as a child with its
// stdout and stderr on pipes, reads with a time limit, and Unix socket clients.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korval::test {

struct childRun {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    int in = -1;  // with childInput::pipe, the write end of the child's standard input
};

enum class childInput { inherited, pipe };

// Runs body in a forked child (no new program), whose exit status is body's
// answer. For bodies that need no other thread of the test program.
childRun startChild(const std::function<int()>& body, childInput input = childInput::inherited);
// Starts program with args; the child inherits the environment (KORVAL_HOME).
childRun startProgram(const std::string& program, const std::vector<std::string>& args,
                      childInput input = childInput::inherited);
// Waits for the child, closes its pipes; its exit status, or -1 when a signal ended it.
int exitStatus(childRun& run);

struct finishedRun {
    int status = -1;
    std::string out, err;
};
// Runs program to its end with input on its standard input.
finishedRun runProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input = "");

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
