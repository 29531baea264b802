// gdriverRecord: what one port knows of one of its drivers: its consecutive
// failures, whether it needs its initialisation sequence, and the registers that
// follow its TIMEOUT on this port. Used by the port's thread only, except the
// decoding time, which the processing queue adds to and any thread reads, and
// isReady, which any thread reads; the driver's switches (enabled, tolerance) come
// from its gdriverControls.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/decodingTime.h"

namespace korval {

class gdriver;
class gdriverControls;
class gtimeoutFollower;

enum class gfaultChange { none, begins, ends };

// What noteResult decided: whether the result counts (a failure beyond the
// tolerance, or any success), and whether the fault began or ended with it.
struct gresultNote {
    bool counts;
    gfaultChange change;
};

class gdriverRecord {
public:
    explicit gdriverRecord(gdriverControls& controls);

    const gdriver& driver() const;
    gdriverControls& controls() const { return controls_; }
    bool isEnabled() const;
    bool needsInit() const { return needsInit_; }
    int32_t failureCount() const { return failures_; }
    // The user's tolerance, or 0 while the initialisation sequence runs.
    int32_t tolerance() const;
    bool inFault() const { return failures_ > tolerance(); }
    // Initialised and not in fault, as the port's thread last left it; any thread.
    bool isReady() const { return ready_.load(); }

    gresultNote noteResult(bool failed);
    // Around the initialisation sequence: any failure is a fault at once, and a
    // driver that ends with failures stays in fault under its own tolerance.
    void beginInit();
    void endInit(bool succeeded);

    std::vector<gtimeoutFollower*>& timeoutFollowers() { return timeoutFollowers_; }
    // Shared with the jobs that decode the driver's answers on this port.
    const std::shared_ptr<gdecodingTime>& decodingTime() const { return decodingTime_; }

private:
    gresultNote countResult(bool failed);
    void publishReady() { ready_.store(!needsInit_ && !inFault()); }

    gdriverControls& controls_;
    bool needsInit_ = true;
    bool initialising_ = false;
    int32_t failures_ = 0;
    std::atomic<bool> ready_{false};
    std::vector<gtimeoutFollower*> timeoutFollowers_;
    std::shared_ptr<gdecodingTime> decodingTime_ = std::make_shared<gdecodingTime>();
};

}  // namespace korval
