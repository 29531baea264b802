// Sound event names, labels and files; the beep pattern and its tone.
#include "log/soundEvents.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/settingsStore.h"

namespace korval {

namespace {

// ORDER gsoundEvent
constexpr std::array<std::string_view, soundEventCount> names = {
    "KORVAL_Alarm", "KORVAL_Connect", "KORVAL_Disconnect", "KORVAL_LoseConnection", "KORVAL_Timeout",
    "KORVAL_TimeoutClear"};
// Same order as names, so one enum value indexes both arrays.
constexpr std::array<std::string_view, soundEventCount> labels = {
    "Alarme",
    "Connexion à distance établie",
    "Connexion à distance terminée",
    "Connexion à distance rompue",
    "Défaut de communication sur port série",
    "Réétablissement de communications sur port série"};

// Writes the low bytes of value, least significant first, as WAV headers need; value 0x0102 with
// bytes 2 appends 0x02 then 0x01.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

// at() throws std::out_of_range for a value outside the six events.
std::string_view soundEventName(gsoundEvent event) { return names.at(static_cast<size_t>(event)); }

std::string_view soundEventLabel(gsoundEvent event) { return labels.at(static_cast<size_t>(event)); }

std::string soundFileFor(gsoundEvent event, const gsettingsStore& user, const gsettingsStore& machine) {
    std::string file = user.readText(soundSettingsKey, soundEventName(event), "");
    // Only the alarm has a machine-wide fallback; other events with no user value get an empty
    // name.
    if (file.empty() && event == gsoundEvent::alarm) file = machine.readText("Settings", "DefaultAlarmSound", "");
    return file;
}

gbeepPattern beepPattern(int32_t blinkIntervalMs) {
    // Integer division, tried from three beeps down: 600 ms gives {3, 120}; 400 ms gives 80, then
    // 133, so {2, 133}; 250 ms gives {1, 250}; a negative interval gives {1, 0}.
    if (blinkIntervalMs / 5 >= 100) return {3, blinkIntervalMs / 5};
    if (blinkIntervalMs / 3 >= 100) return {2, blinkIntervalMs / 3};
    return {1, std::max(blinkIntervalMs, 0)};
}

std::vector<uint8_t> toneWave(int32_t frequencyHz, int32_t lengthMs) {
    // Multiplied before dividing so short tones keep their samples: 120 ms gives 120 × 22050 /
    // 1000 = 2646 samples, 5292 data bytes.
    uint32_t samples = static_cast<uint32_t>(std::max(lengthMs, 0)) * toneSampleRate / 1000;
    uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> wave;
    wave.reserve(44 + dataBytes);
    putText(wave, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: the remaining 36 header bytes plus
    // the data.
    putLittleEndian(wave, 36 + dataBytes, 4);
    putText(wave, "WAVEfmt ");
    putLittleEndian(wave, 16, 4);                // format block size
    putLittleEndian(wave, 1, 2);                 // PCM
    putLittleEndian(wave, 1, 2);                 // mono
    putLittleEndian(wave, toneSampleRate, 4);
    putLittleEndian(wave, toneSampleRate * 2, 4);  // bytes per second
    putLittleEndian(wave, 2, 2);                 // bytes per sample
    putLittleEndian(wave, 16, 2);                // bits per sample
    putText(wave, "data");
    putLittleEndian(wave, dataBytes, 4);
    const double fade = toneSampleRate * 0.005;
    for (uint32_t i = 0; i < samples; ++i) {
        // Rises linearly over the first fade (110.25) samples and falls to 0 at the last sample;
        // with zero samples the loop never runs, so samples - 1 is never computed.
        double envelope = std::min({1.0, i / fade, (samples - 1 - i) / fade});
        double value = 0.5 * envelope * std::sin(2 * std::numbers::pi * frequencyHz * i / toneSampleRate);
        // Half amplitude keeps the value within int16; the casts keep its two's-complement bits,
        // and the low two bytes are written as a signed little-endian sample.
        putLittleEndian(wave, static_cast<uint32_t>(static_cast<int16_t>(std::lround(value * 32767))), 2);
    }
    return wave;
}

}  // namespace korval
