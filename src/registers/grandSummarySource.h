// ggrandSummarySource: SOURCE GRAND SUMMARY of a bistate register, which follows
// the station's alarm totals: on (again) when an alarm is new, acknowledged when
// no alarm is left unacknowledged, off when no register shows an alarm. The
// register does not count in the totals it follows.
#pragma once

#include <memory>

#include "registers/registerSource.h"

namespace korval {

class gregister;

class ggrandSummarySource final : public gregisterSource {
public:
    explicit ggrandSummarySource(gregister& owner);
    ~ggrandSummarySource() override;
    ggrandSummarySource(const ggrandSummarySource&) = delete;
    ggrandSummarySource& operator=(const ggrandSummarySource&) = delete;

    // The block takes no keyword of its own; at the end of the station file the
    // register takes the value of the totals as they are then.
    void finish() override;
    bool expectsFreshValue() const override { return false; }
    void registerAvailabilityChanged(bool) override {}

    // A total passed between 0 and non-zero; newUnacknowledged when the register
    // whose change it was had no unacknowledged alarm before. Processing queue.
    void followCounts(bool anyAbnormal, bool anyUnacknowledged, bool newUnacknowledged);

private:
    gregister& owner_;
};

std::unique_ptr<gregisterSource> makeGrandSummarySource(gregister& owner);

}  // namespace korval
