// simValue: one value of the simulator as it changes over time, following its rule
// (fixed, counter, ramp, walk, toggle) unless the control channel holds it fixed.
#pragma once

#include <optional>
#include <random>

#include "simRules.h"

namespace korval {

class simValue {
public:
    simValue(const simValueRule& rule, simClock::time_point start);

    const std::string& name() const { return rule_.name; }
    // The value shown in a message at now. A value with a period first takes the
    // steps that fell due; one without takes its next step after being shown.
    double show(simClock::time_point now, std::mt19937& random);
    // Held at value (the rule keeps stepping underneath) until released.
    void hold(double value) { held_ = value; }
    void release() { held_.reset(); }

private:
    void advanceTo(simClock::time_point now, std::mt19937& random);
    void step(std::mt19937& random);
    void stepRamp();

    simValueRule rule_;
    double current_;
    int direction_ = 1;  // ramps: +1 rising, -1 falling
    simClock::time_point nextStep_;
    std::optional<double> held_;
};

}  // namespace korval
