// The repeated alarm sound.
#include "app/alarmSoundRepeat.h"

namespace korval {

galarmSoundRepeat::galarmSoundRepeat(std::function<void()> sound, std::function<bool()> anyUnacknowledged,
                                     std::chrono::milliseconds period, QObject* parent)
    : QObject(parent), sound_(std::move(sound)), anyUnacknowledged_(std::move(anyUnacknowledged)) {
    timer_.setInterval(period);
    connect(&timer_, &QTimer::timeout, this, &galarmSoundRepeat::periodEnded);
}

// Turning on starts the repetition only if an alarm is already unacknowledged. Turning off stops
// it at once, and alarmRaised then starts nothing.
void galarmSoundRepeat::setEnabled(bool on) {
    enabled_ = on;
    if (!on) {
        timer_.stop();
    } else if (anyUnacknowledged_()) {
        timer_.start();
    }
}

void galarmSoundRepeat::alarmRaised() {
    // Starting an active QTimer restarts its period, so the next repetition comes a full period
    // after this alarm.
    if (enabled_) timer_.start();
}

void galarmSoundRepeat::periodEnded() {
    // The timer stops once every alarm is acknowledged; a later alarmRaised starts it again.
    if (!anyUnacknowledged_()) {
        timer_.stop();
        return;
    }
    sound_();
}

}  // namespace korval
