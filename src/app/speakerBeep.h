// The alarm beep on the speaker, timed by the blink interval B: three tones of B/5
// with pauses as long when B/5 is at least 100 ms, else two tones of B/3 when that
// is at least 100 ms, else one tone of B.
#pragma once

namespace korval {

struct gbeepPlan {
    int tones;
    int toneMs;  // each tone, and each pause between two tones

    bool operator==(const gbeepPlan&) const = default;
};

gbeepPlan speakerBeepPlan(int blinkIntervalMs);

// Sounds the plan's tones on the user-interface thread, one after the other. The
// desktop's bell stands for the 550 Hz tone: its pitch and length are the
// desktop's, the count and the spacing the plan's.
void playSpeakerBeep(const gbeepPlan& plan);

}  // namespace korval
