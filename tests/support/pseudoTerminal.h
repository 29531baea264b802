// Test support: a pseudo-terminal pair standing in for a serial line. The program
// under test opens the slave by its path; the test plays the equipment on the
// master, and keeps a slave descriptor of its own to look at the line's settings.
#pragma once

#include <chrono>
#include <string>

namespace korval::test {

class pseudoTerminal {
public:
    pseudoTerminal();  // fails the running test when no pair can be made
    ~pseudoTerminal();
    pseudoTerminal(const pseudoTerminal&) = delete;
    pseudoTerminal& operator=(const pseudoTerminal&) = delete;

    const std::string& slavePath() const { return slavePath_; }
    int slave() const { return slave_; }

    // The equipment's side.
    void send(const std::string& bytes);
    // Bytes the line sent, until count have come or limit passed.
    std::string receive(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    // Waits until bytes sent by send() can be read on the slave side.
    bool waitArrived(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
    // The device goes away.
    void closeMaster();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace korval::test
