// CBlinkClock: the one blink phase of every screen view, so that all blinking
// objects of all views blink together, and the alarm beep it times.
//
// Design: a timer on the user-interface thread inverts the phase every
// BlinkInterval milliseconds and tells the views (ticked), which repaint only the
// areas of their blinking indicators and say so (noteBlinking); nothing paints off
// that thread. When a tick brings the phase back on and no view blinked, the timer
// stops: an idle window with nothing blinking wakes no one. Whatever may start a
// blink wakes it again (wake: a view shown or refreshed, an indicator changed, a
// beep asked). A new alarm asks for the beep (requestAlarmBeep, from the main
// window's alarm notice); the beep starts when the phase next turns off, when
// UseSpeaker is on.
#pragma once

#include <QObject>
#include <QTimer>

#include "app/indicatorLooks.h"

namespace korval {

class CBlinkClock final : public QObject {
    Q_OBJECT

public:
    // BlinkInterval and UseSpeaker of the user's settings (1000 and off by default).
    explicit CBlinkClock(int intervalMs = 1000, bool useSpeaker = false, QObject* parent = nullptr);

    gblinkPhase phase() const { return phase_; }
    int interval() const { return timer_.interval(); }
    void setInterval(int intervalMs);
    void setUseSpeaker(bool on) { useSpeaker_ = on; }
    void requestAlarmBeep();
    // Starts the timer if it sleeps; the phase goes on from where it is.
    void wake();
    // A view repainted blinking areas on this tick: the clock keeps running.
    void noteBlinking() { blinking_ = true; }
    bool isRunning() const { return timer_.isActive(); }
    // Inverts the phase at once, as the timer does (tests and benchmarks step it).
    void tick();

signals:
    void ticked();

private:
    QTimer timer_;
    gblinkPhase phase_ = gblinkPhase::on;
    bool useSpeaker_;
    bool beepPending_ = false;
    bool blinking_ = false;  // during a tick: some view blinked
};

}  // namespace korval
