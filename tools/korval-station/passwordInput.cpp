// readPassword: termios echo off on a terminal, a plain line otherwise.
#include "passwordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>

namespace korval {

namespace {

// Echo off for its lifetime (a line feed still echoes); the settings come back once
// the line is read or reading failed.
class echoOff {
public:
    echoOff() {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) {
            throw std::runtime_error(std::string("tcgetattr: ") + std::strerror(errno));
        }
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
            throw std::runtime_error(std::string("tcsetattr: ") + std::strerror(errno));
        }
    }
    ~echoOff() {
        if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_) != 0) std::perror("korval-station: tcsetattr");
    }
    echoOff(const echoOff&) = delete;
    echoOff& operator=(const echoOff&) = delete;

private:
    termios saved_{};
};

std::optional<std::string> readLine() {
    std::string line;
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

std::optional<std::string> readPassword(const char* prompt) {
    if (!isatty(STDIN_FILENO)) return readLine();
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    echoOff quiet;
    return readLine();
}

}  // namespace korval
