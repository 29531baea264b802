// Value generators of the simulator.
#include "simValue.h"

#include <algorithm>

namespace korval {

namespace {

// Steps that fell due at once past this many are skipped: the generators are
// periodic or random, so only the time they take matters, not the result.
constexpr int64_t mostStepsAtOnce = 100000;

}  // namespace

simValue::simValue(const simValueRule& rule, simClock::time_point start)
    : rule_(rule), current_(rule.start), nextStep_(start + rule.period) {}

double simValue::show(simClock::time_point now, std::mt19937& random) {
    advanceTo(now, random);
    double shown = current_;
    if (rule_.period.count() == 0) step(random);
    return held_.value_or(shown);
}

void simValue::advanceTo(simClock::time_point now, std::mt19937& random) {
    if (rule_.period.count() == 0 || now < nextStep_) return;
    int64_t due = (now - nextStep_) / rule_.period + 1;
    for (int64_t i = 0; i < std::min(due, mostStepsAtOnce); ++i) step(random);
    nextStep_ += due * rule_.period;
}

void simValue::step(std::mt19937& random) {
    // A tolerance of a millionth of a step keeps sums of steps such as 0.1 on their bounds.
    const double slack = rule_.step * 1e-6;
    switch (rule_.kind) {
    case simValueKind::fixed: return;
    case simValueKind::counter:
        current_ = current_ + rule_.step > rule_.high + slack ? rule_.low : current_ + rule_.step;
        return;
    case simValueKind::ramp: return stepRamp();
    case simValueKind::walk: {
        std::uniform_real_distribution<double> change(-rule_.step, rule_.step);
        current_ = std::clamp(current_ + change(random), rule_.low, rule_.high);
        return;
    }
    case simValueKind::toggle: current_ = current_ == rule_.low ? rule_.high : rule_.low; return;
    }
}

// Up to high, then down to low: a step that would leave the bounds stops on the
// bound, and the ramp turns there.
void simValue::stepRamp() {
    const double slack = rule_.step * 1e-6;
    if (direction_ > 0 && current_ >= rule_.high - slack) direction_ = -1;
    else if (direction_ < 0 && current_ <= rule_.low + slack) direction_ = 1;
    current_ = std::clamp(current_ + direction_ * rule_.step, rule_.low, rule_.high);
}

}  // namespace korval
