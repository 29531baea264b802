// gregisterSource: where a register's value comes from (a driver's message field, a
// parameter, a summary...), as the register's class supplement sees it. The source
// sets the value through the class setter; the register only asks and tells this.
#pragma once

namespace korval {

class gregisterSource {
public:
    virtual ~gregisterSource() = default;
    // True when values arrive from outside, so that a register leaving its internal
    // mask shows no value until the next one arrives.
    virtual bool expectsFreshValue() const = 0;
    // The register became unavailable (masked or in error) or available again.
    virtual void registerAvailabilityChanged(bool available) = 0;
};

}  // namespace korval
