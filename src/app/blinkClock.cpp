// The blink timer and the beep it starts.
#include "app/blinkClock.h"

#include "app/speakerBeep.h"

namespace korval {

CBlinkClock::CBlinkClock(int intervalMs, bool useSpeaker, QObject* parent)
    : QObject(parent), useSpeaker_(useSpeaker) {
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &CBlinkClock::tick);
    setInterval(intervalMs);
}

// An interval below 1 becomes 1 ms, and the timer starts with it even if it had stopped.
void CBlinkClock::setInterval(int intervalMs) { timer_.start(qMax(1, intervalMs)); }

void CBlinkClock::requestAlarmBeep() {
    beepPending_ = true;
    wake();
}

void CBlinkClock::wake() {
    if (!timer_.isActive()) timer_.start();
}

void CBlinkClock::tick() {
    phase_ = phase_ == gblinkPhase::on ? gblinkPhase::off : gblinkPhase::on;
    // The beep waits for the phase to turn off, and one beep plays however many requests came
    // before it.
    if (phase_ == gblinkPhase::off && beepPending_) {
        beepPending_ = false;
        if (useSpeaker_) playSpeakerBeep(speakerBeepPlan(interval()));
    }
    // Cleared before emitting, so only views that call noteBlinking during this ticked signal keep
    // the clock running.
    blinking_ = false;
    emit ticked();
    // The timer stops only after a tick that set the phase on, with no view blinking and no beep
    // waiting, so a stopped clock always rests in the on phase.
    if (!blinking_ && !beepPending_ && phase_ == gblinkPhase::on) timer_.stop();
}

}  // namespace korval
