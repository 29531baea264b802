// galarmSoundRepeat: the alarm sound, sounded again every period while any alarm
// of the station is unacknowledged, so that an operator who was away when the
// alarm came still hears it (the user setting RepeatAlarmSound, on by default).
//
// Design: a timer on the user-interface thread; a new alarm (a queued call of the
// window) starts the period again, each period ends by asking whether an alarm is
// still unacknowledged (the station's counters, readable from any thread) and
// sounds or stops.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace korval {

class galarmSoundRepeat final : public QObject {
    Q_OBJECT
public:
    galarmSoundRepeat(std::function<void()> sound, std::function<bool()> anyUnacknowledged,
                      std::chrono::milliseconds period, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool enabled() const { return enabled_; }
    // The alarm sounded for a new alarm: the next repetition is a period away.
    void alarmRaised();
    bool repeating() const { return timer_.isActive(); }

private:
    void periodEnded();

    std::function<void()> sound_;
    std::function<bool()> anyUnacknowledged_;
    QTimer timer_;
    bool enabled_ = true;
};

}  // namespace korval
