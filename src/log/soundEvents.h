// The six sound events of the station (alarm, remote connections, serial line
// faults), where each one's sound file is set, the speaker alarm's beep pattern,
// and the 550 Hz tone the speaker beeps are played with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

class gsettingsStore;

// In registration order; never renumber.
enum class gsoundEvent : int32_t { alarm, connect, disconnect, loseConnection, timeout, timeoutClear };
constexpr int32_t soundEventCount = 6;

// "KORVAL_Alarm" ... "KORVAL_TimeoutClear".
std::string_view soundEventName(gsoundEvent event);
// The labels shown to the user (messages 145 to 150).
std::string_view soundEventLabel(gsoundEvent event);

// User setting "Settings\Sounds", value named after the event: the sound file of
// that event. For the alarm, the machine's "Settings" DefaultAlarmSound stands in
// when the user has none. Empty: no file.
constexpr const char* soundSettingsKey = "Settings\\Sounds";
std::string soundFileFor(gsoundEvent event, const gsettingsStore& user, const gsettingsStore& machine);

// The speaker alarm from the blink interval: three beeps of a fifth of it when that
// is at least 100 ms, else two of a third, else one beep of the whole interval;
// the pauses between beeps are as long as the beeps.
struct gbeepPattern {
    int32_t count;
    int32_t lengthMs;
    bool operator==(const gbeepPattern&) const = default;
};
gbeepPattern beepPattern(int32_t blinkIntervalMs);

constexpr int32_t beepFrequencyHz = 550;
constexpr int32_t toneSampleRate = 22050;
// A mono 16-bit PCM WAV file of a sine tone, faded in and out over 5 ms so that it
// starts and ends without a click.
std::vector<uint8_t> toneWave(int32_t frequencyHz, int32_t lengthMs);

}  // namespace korval
