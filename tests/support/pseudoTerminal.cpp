// Test support: pseudo-terminal pairs from openpty, the master in raw mode.
#include "support/pseudoTerminal.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korval::test {

// On failure both descriptors stay -1. cfmakeraw turns off echo, line buffering and character
// translation, so bytes pass between the ends as sent.
pseudoTerminal::pseudoTerminal() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return;
    }
    slavePath_ = name;
    termios raw{};
    if (tcgetattr(master_, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(master_, TCSANOW, &raw);
    }
}

pseudoTerminal::~pseudoTerminal() {
    closeMaster();
    if (slave_ >= 0) ::close(slave_);
}

void pseudoTerminal::send(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Unlike send, reads stop early when a read on the master returns 0 or fails, as it does once the
// slave side is gone.
std::string pseudoTerminal::receive(size_t count, std::chrono::milliseconds limit) {
    std::string got;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        pollfd watched{master_, POLLIN, 0};
        if (poll(&watched, 1, 10) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

bool pseudoTerminal::waitArrived(std::chrono::milliseconds limit) {
    // Polls the test's own slave descriptor without reading, so the bytes stay there for the
    // program under test.
    pollfd watched{slave_, POLLIN, 0};
    return poll(&watched, 1, static_cast<int>(limit.count())) == 1;
}

void pseudoTerminal::closeMaster() {
    if (master_ >= 0) ::close(master_);
    // Setting -1 keeps the destructor from closing it a second time.
    master_ = -1;
}

}  // namespace korval::test
