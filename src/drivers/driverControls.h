// gdriverControls: what the user and the scripts switch on a driver, shared by
// every port that polls it: the driver's enabled flag, its fault tolerance, the
// enabled flag of each of its commands and the activity of each of its responses
// and messages. The line's view of the driver (failures, initialisation) is kept
// per port, in gdriverRecord.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "drivers/responseActivity.h"

namespace korval {

class gdriver;
struct gdriverCommand;
class gdriverResponse;

class gdriverControls {
public:
    explicit gdriverControls(const gdriver& driver);

    const gdriver& driver() const { return driver_; }
    bool isEnabled() const { return enabled_.load(); }
    int32_t tolerance() const { return tolerance_.load(); }
    void setTolerance(int32_t tolerance) { tolerance_.store(tolerance); }
    // A request that is not one of the driver's commands (bytes a program sends as
    // they are) is always enabled.
    bool isCommandEnabled(const gdriverCommand& command) const;
    const gresponseActivity& activityOf(const gdriverResponse& response) const;

    // Each answers the responses whose activity changed.
    std::vector<const gdriverResponse*> setEnabled(bool enabled);
    std::vector<const gdriverResponse*> setCommandEnabled(const gdriverCommand& command, bool enabled);
    std::vector<const gdriverResponse*> setResponseEnabled(const gdriverResponse& response, bool enabled);

private:
    gresponseActivity& activity(const gdriverResponse& response) const;

    const gdriver& driver_;
    std::atomic<bool> enabled_{true};
    std::atomic<int32_t> tolerance_;
    std::unordered_map<const gdriverCommand*, std::unique_ptr<std::atomic<bool>>> commandEnabled_;
    std::unordered_map<const gdriverResponse*, std::unique_ptr<gresponseActivity>> activities_;
};

}  // namespace korval
