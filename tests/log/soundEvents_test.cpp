// Sound events: their names and labels, the file each one plays, the speaker
// alarm's beeps and their tone, and playing on a machine that may have no sound.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "log/soundEvents.h"
#include "log/soundPlayer.h"
#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace std::chrono_literals;

// The loop walks every index from zero to soundEventCount and casts it to gsoundEvent, so the
// table needs one row per event, in enumeration order: a new event needs its own row at the same
// position as its enumerator.
TEST(soundEvents, areRegisteredInTheirOrderWithTheirLabels) {
    const char* const expected[][2] = {
        {"KORVAL_Alarm", "Alarme"},
        {"KORVAL_Connect", "Connexion à distance établie"},
        {"KORVAL_Disconnect", "Connexion à distance terminée"},
        {"KORVAL_LoseConnection", "Connexion à distance rompue"},
        {"KORVAL_Timeout", "Défaut de communication sur port série"},
        {"KORVAL_TimeoutClear", "Réétablissement de communications sur port série"},
    };
    for (int32_t i = 0; i < soundEventCount; ++i) {
        EXPECT_EQ(soundEventName(static_cast<gsoundEvent>(i)), expected[i][0]);
        EXPECT_EQ(soundEventLabel(static_cast<gsoundEvent>(i)), expected[i][1]);
    }
}

// Each test gets a fresh folder holding a machine-wide and a per-user settings store in separate
// files, so values written by one test never reach another.
class soundSettings : public ::testing::Test {
protected:
    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
};

// The lookup order: with both stores empty the alarm has no file. The machine's DefaultAlarmSound
// under Settings serves the alarm only. An entry under Settings\Sounds in the user store, keyed by
// the event's registered name, then wins for the alarm and gives the timeout its own file.
TEST_F(soundSettings, eachEventPlaysTheUsersFileAndTheAlarmFallsBackToTheMachines) {
    EXPECT_EQ(soundFileFor(gsoundEvent::alarm, user, machine), "");
    machine.writeText("Settings", "DefaultAlarmSound", "/usr/share/sounds/alarm.oga");
    EXPECT_EQ(soundFileFor(gsoundEvent::alarm, user, machine), "/usr/share/sounds/alarm.oga");
    EXPECT_EQ(soundFileFor(gsoundEvent::connect, user, machine), "") << "only the alarm has a machine default";
    user.writeText("Settings\\Sounds", "KORVAL_Alarm", "/home/op/siren.wav");
    user.writeText("Settings\\Sounds", "KORVAL_Timeout", "/home/op/timeout.wav");
    EXPECT_EQ(soundFileFor(gsoundEvent::alarm, user, machine), "/home/op/siren.wav");
    EXPECT_EQ(soundFileFor(gsoundEvent::timeout, user, machine), "/home/op/timeout.wav");
}

// The table gives three bands. From 500 ms up there are three beeps of a fifth of the interval
// (1000 gives 200). From 300 to 499 there are two beeps of a third, rounded down (499 / 3 = 166).
// Below 300 there is one beep lasting the whole interval, and zero or negative intervals give a
// zero-length beep.
TEST(beepPattern, followsTheBlinkInterval) {
    struct beepCase {
        int32_t blinkMs;
        gbeepPattern pattern;
    } cases[] = {
        {1000, {3, 200}}, {500, {3, 100}}, {499, {2, 166}}, {300, {2, 100}},
        {299, {1, 299}},  {50, {1, 50}},   {0, {1, 0}},     {-5, {1, 0}},
    };
    for (const beepCase& c : cases) EXPECT_EQ(beepPattern(c.blinkMs), c.pattern) << c.blinkMs << " ms";
}

// Reads a little-endian integer of size bytes starting at offset at. The loop starts from the
// highest byte and shifts each lower one in, so the bytes 0x10, 0x27 give 0x2710 = 10000. Two-byte
// values are sign-extended through int16_t, so negative PCM samples come back negative.
int32_t little(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<size_t>(i)];
    return size == 2 ? static_cast<int16_t>(value) : static_cast<int32_t>(value);
}

// Checks the fixed 44-byte RIFF header at its standard offsets: format tag 1 at 20, one channel at
// 22, the sample rate at 24, 16 bits per sample at 34, the data size at 40, and the RIFF size at
// 4, which is the file length minus the eight bytes before it.
TEST(toneWave, isAPcmWaveOfTheToneAtItsFrequency) {
    std::vector<uint8_t> wave = toneWave(beepFrequencyHz, 200);
    ASSERT_GE(wave.size(), 44u);
    EXPECT_EQ(std::memcmp(wave.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wave.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(little(wave, 20, 2), 1) << "PCM";
    EXPECT_EQ(little(wave, 22, 2), 1) << "mono";
    EXPECT_EQ(little(wave, 24, 4), toneSampleRate);
    EXPECT_EQ(little(wave, 34, 2), 16);
    // 200 ms is a fifth of a second, so the data chunk holds toneSampleRate / 5 samples of two
    // bytes each, right after the header.
    int32_t samples = toneSampleRate / 5;
    EXPECT_EQ(little(wave, 40, 4), samples * 2);
    EXPECT_EQ(little(wave, 4, 4), static_cast<int32_t>(wave.size()) - 8);
    ASSERT_EQ(wave.size(), 44u + static_cast<size_t>(samples) * 2);
    // Counts sign changes between neighbouring samples. A sine crosses zero twice per cycle, so
    // 550 cycles a second over 0.2 s gives about 2 * 110 = 220 crossings, with 3 of slack for the
    // ends.
    int crossings = 0;
    for (int32_t i = 1; i < samples; ++i) {
        int32_t a = little(wave, 44 + 2 * static_cast<size_t>(i - 1), 2), b = little(wave, 44 + 2 * static_cast<size_t>(i), 2);
        if ((a < 0) != (b < 0)) ++crossings;
    }
    EXPECT_NEAR(crossings, 2 * 550 / 5, 3) << "550 Hz for a fifth of a second";
    EXPECT_EQ(little(wave, 44, 2), 0) << "faded in";
}

// The player reads both fixture stores. The whole test must finish within five seconds, so no play
// call may block for the length of its sound.
TEST_F(soundSettings, playingNeverFailsTheCallerEvenWithoutASoundDevice) {
    gsoundPlayer player(user, machine);
    auto start = std::chrono::steady_clock::now();
    // Connect has no file in either store and no default is asked for, so nothing plays. The
    // result is silent, not an error.
    EXPECT_EQ(player.playEvent(gsoundEvent::connect, gdefaultSound::none), gplayResult::silent);
    // Timeout falls back to a default sound. Either started or unavailable is accepted, so the
    // test also passes on a machine without an audio device.
    gplayResult result = player.playEvent(gsoundEvent::timeout, gdefaultSound::fallBack);
    EXPECT_TRUE(result == gplayResult::started || result == gplayResult::unavailable);
    // With UseSpeaker and a BlinkInterval in the user store, the alarm must start although no
    // alarm file is configured. The second call checks that an alarm arriving while the first
    // still beeps also reports started.
    user.writeNumber("Settings", "UseSpeaker", 1);
    user.writeNumber("Settings", "BlinkInterval", 150);
    EXPECT_EQ(player.playEvent(gsoundEvent::alarm, gdefaultSound::none), gplayResult::started);
    EXPECT_EQ(player.playEvent(gsoundEvent::alarm, gdefaultSound::none), gplayResult::started)
        << "an alarm while beeping";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
}  // namespace korval
