// The speaker beep's plan and its tones.
#include "app/speakerBeep.h"

#include <QApplication>
#include <QTimer>

namespace korval {

// Integer division picks the plan. B = 600 gives 600/5 = 120, so three tones of 120 ms. B = 400
// gives 80 then 133, so two tones. B = 250 gives one tone of 250.
gbeepPlan speakerBeepPlan(int blinkIntervalMs) {
    if (blinkIntervalMs / 5 >= 100) return {3, blinkIntervalMs / 5};
    if (blinkIntervalMs / 3 >= 100) return {2, blinkIntervalMs / 3};
    return {1, blinkIntervalMs};
}

void playSpeakerBeep(const gbeepPlan& plan) {
    for (int tone = 0; tone < plan.tones; ++tone) {
        // Tone i starts at i × 2 × toneMs, which leaves a silence of toneMs between two tones.
        QTimer::singleShot(tone * 2 * plan.toneMs, qApp, [] { QApplication::beep(); });
    }
}

}  // namespace korval
