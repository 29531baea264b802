// gregisterSource: where a register's value comes from (a driver's message field, a
// parameter, a summary...), as the register's class supplement sees it. The SOURCE
// line opens the source's block, which receives the source's own keywords; the
// source sets the value through the class setter.
#pragma once

#include "stationfile/keywordReceiver.h"

namespace korval {

class gregisterSource : public gkeywordReceiver {
public:
    // True when values arrive from outside, so that a register leaving its internal
    // mask shows no value until the next one arrives.
    virtual bool expectsFreshValue() const = 0;
    // The register became unavailable (masked or in error) or available again.
    virtual void registerAvailabilityChanged(bool available) = 0;
};

}  // namespace korval
