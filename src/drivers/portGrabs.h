// gportGrabs: who holds which ports exclusively. A station program holds ports
// from GRAB to RELEASE (or its end), or one port for the length of a statement;
// while a port is held its polling pauses and no other program may take it.
//
// Threads: any thread. A hold takes all its ports at once or none, so programs that
// name the same ports in different orders never wait on each other for ever.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace korval {

class gport;
class gportGrabs;

// The ports one holder took; destroying it gives them back and lets polling go on.
class gportHold {
public:
    gportHold(gportGrabs& grabs, std::vector<const gport*> ports) : grabs_(grabs), ports_(std::move(ports)) {}
    ~gportHold();
    gportHold(const gportHold&) = delete;
    gportHold& operator=(const gportHold&) = delete;

    bool holds(const gport& port) const;

private:
    gportGrabs& grabs_;
    std::vector<const gport*> ports_;
};

class gportGrabs {
public:
    // pause(port, held) pauses or resumes the polling of a port.
    explicit gportGrabs(std::function<void(const gport&, bool held)> pause) : pause_(std::move(pause)) {}

    // Waits until none of the ports is held, then holds them all. Null when cutShort
    // answered true first (it is asked every few milliseconds while waiting).
    std::unique_ptr<gportHold> hold(std::vector<const gport*> ports, const std::function<bool()>& cutShort);

private:
    friend class gportHold;
    void release(const std::vector<const gport*>& ports);

    std::function<void(const gport&, bool)> pause_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::unordered_set<const gport*> held_;  // under mutex_
};

}  // namespace korval
