// simulator: the simulated equipment on a pseudo-terminal, with its control channel.
//
// Design: one thread runs run(), a poll loop over the terminal's master side, the
// control socket and its clients, and a wake pipe; the engine (simEngine) is
// touched by that thread only. stop() is the one call from elsewhere: it writes to
// the wake pipe, which is safe from another thread and from a signal handler.
#pragma once

#include <string>
#include <vector>

#include "simEngine.h"

namespace korval {

class simulator {
public:
    explicit simulator(simRules rules);
    ~simulator();
    simulator(const simulator&) = delete;
    simulator& operator=(const simulator&) = delete;

    // Opens the pseudo-terminal in raw mode; false with the failed call in error.
    bool openTerminal(std::string& error);
    // The slave side, which the program under test opens as its serial line.
    const std::string& terminalPath() const { return terminalPath_; }
    // A Unix stream socket at path taking one command a line (a socket already
    // there is replaced, any other file is refused); it is removed at the end.
    bool listenControl(const std::string& path, std::string& error);
    // Serves the terminal and the control channel until stop(); false with the
    // failed call in error.
    bool run(std::string& error);
    void stop();

private:
    struct controlClient {
        int descriptor;
        std::string pending;  // received bytes not yet ending a line
    };

    bool serveOnce(std::string& error);
    int pollTimeout(simClock::time_point now) const;
    bool readTerminal(std::string& error);
    bool writeTerminal(std::string& error);
    void acceptClient();
    bool serveClient(controlClient& client);

    simEngine engine_;
    int master_ = -1;
    int slave_ = -1;  // held open so that the master never sees the line hang up
    int wake_[2] = {-1, -1};
    int control_ = -1;
    std::string controlPath_;
    std::string terminalPath_;
    std::string outgoing_;
    std::vector<controlClient> clients_;
    bool stopping_ = false;
};

}  // namespace korval
