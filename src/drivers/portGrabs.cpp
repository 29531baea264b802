// gportGrabs: taking ports all at once, waiting while any is held, and giving
// them back.
#include "drivers/portGrabs.h"

#include <algorithm>
#include <chrono>

namespace korval {

namespace {

// How often a waiting holder asks whether it must give up.
constexpr std::chrono::milliseconds cutShortPeriod{20};

}  // namespace

gportHold::~gportHold() { grabs_.release(ports_); }

bool gportHold::holds(const gport& port) const {
    return std::find(ports_.begin(), ports_.end(), &port) != ports_.end();
}

std::unique_ptr<gportHold> gportGrabs::hold(std::vector<const gport*> ports, const std::function<bool()>& cutShort) {
    std::unique_lock lock(mutex_);
    auto allFree = [&] {
        return std::none_of(ports.begin(), ports.end(), [&](const gport* port) { return held_.count(port) != 0; });
    };
    while (!allFree()) {
        if (cutShort()) return nullptr;
        released_.wait_for(lock, cutShortPeriod);
    }
    // Paused under the lock, so that a release and the next hold of a port switch
    // its polling in the order they took it.
    for (const gport* port : ports) {
        held_.insert(port);
        pause_(*port, true);
    }
    return std::make_unique<gportHold>(*this, std::move(ports));
}

void gportGrabs::release(const std::vector<const gport*>& ports) {
    {
        std::lock_guard lock(mutex_);
        for (const gport* port : ports) {
            held_.erase(port);
            pause_(*port, false);
        }
    }
    released_.notify_all();
}

}  // namespace korval
