// guplinkService: the uplink of a station at work, as every front end runs it: the
// commands that answer the masters and the lines they arrive on. Starting attaches
// the station, then opens the lines the stored settings open (RERoz\<device> with
// "Open" not 0), so that no master is told that no station runs while it starts;
// stopping closes every line for now, then detaches the station.
//
// Threads: the owner's thread (the user-interface thread, the service's main
// thread) starts, opens and stops; each open line runs its own thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uplink/uplinkCommands.h"
#include "uplink/uplinkLines.h"

namespace korval {

class gsecurity;
class geventSink;
class gsettingsStore;

class guplinkService {
public:
    // security: null when the station has no users; events: the event log.
    guplinkService(gsecurity* security, geventSink& events, gsettingsStore& machine)
        : commands_(security, events), lines_(commands_, events, machine) {}
    ~guplinkService() { stop(); }
    guplinkService(const guplinkService&) = delete;
    guplinkService& operator=(const guplinkService&) = delete;

    // station outlives the service, or its stop. devices: the serial devices found.
    void start(const guplinkStation& station, const std::vector<std::string>& devices);
    // Every line closed for now, the station detached; stopping twice does nothing more.
    void stop();

    guplinkLines& lines() { return lines_; }
    bool isStarted() const { return station_.has_value(); }

private:
    guplinkCommands commands_;
    guplinkLines lines_;
    std::optional<guplinkStation> station_;
};

}  // namespace korval
