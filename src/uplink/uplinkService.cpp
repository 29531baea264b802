// Starting and stopping the uplink of a station at work.
#include "uplink/uplinkService.h"

namespace korval {

void guplinkService::start(const guplinkStation& station, const std::vector<std::string>& devices) {
    stop();
    station_.emplace(station);
    commands_.attach(&*station_);
    lines_.startAll(devices);
}

void guplinkService::stop() {
    lines_.closeAll();
    if (!station_) return;
    commands_.attach(nullptr);
    station_.reset();
}

}  // namespace korval
