// gsoundPlayer over libcanberra: one context made on first use, events played
// with their file or the desktop theme's bell, speaker beeps from a generated tone.
#include "log/soundPlayer.h"

#include <canberra.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "log/logSettings.h"
#include "platform/korvalPaths.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

// The desktop sound theme's name for the system's default sound.
constexpr const char* defaultSoundId = "bell";

}  // namespace

gsoundPlayer::gsoundPlayer(const gsettingsStore& user, const gsettingsStore& machine)
    : user_(user), machine_(machine) {}

gsoundPlayer::~gsoundPlayer() {
    // Joined before the context is destroyed, since the beep thread plays through context_.
    if (beeper_.joinable()) beeper_.join();
    if (context_) ca_context_destroy(context_);
}

gplayResult gsoundPlayer::playEvent(gsoundEvent event, gdefaultSound withDefault) {
    // Read at each alarm, so choosing the speaker takes effect at once, and the alarm's file is
    // then not played.
    if (event == gsoundEvent::alarm && gspeakerSettings::read(user_).useSpeaker) return startBeeps();
    std::string file = soundFileFor(event, user_, machine_);
    std::string id(soundEventName(event));
    if (file.empty() && withDefault == gdefaultSound::none) return gplayResult::silent;
    // With no file and fallBack, the theme's bell is asked for in place of the event's own id.
    if (file.empty()) id = defaultSoundId;
    return play(id.c_str(), file, soundEventLabel(event));
}

gplayResult gsoundPlayer::play(const char* eventId, const std::string& file, std::string_view label) {
    // Held for the whole play, not just the creation, so plays from the beep thread and from
    // callers are serialized.
    std::lock_guard lock(contextMutex_);
    if (!context_) {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            // Left null so that the next call tries creating the context again.
            context_ = nullptr;
            return gplayResult::unavailable;
        }
        ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "K.O.R.V.A.L.", nullptr);
    }
    std::string description(label);
    // Without a file only the event id is passed, leaving the sound theme to find a sound for it.
    int result = file.empty()
                     ? ca_context_play(context_, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_EVENT_DESCRIPTION,
                                       description.c_str(), nullptr)
                     : ca_context_play(context_, 0, CA_PROP_EVENT_ID, eventId, CA_PROP_MEDIA_FILENAME, file.c_str(),
                                       CA_PROP_EVENT_DESCRIPTION, description.c_str(), nullptr);
    return result == CA_SUCCESS ? gplayResult::started : gplayResult::unavailable;
}

gplayResult gsoundPlayer::startBeeps() {
    bool idle = false;
    // Only the caller that turns beeping_ from false to true starts a thread; an alarm during the
    // beeps is reported started and dropped.
    if (!beeping_.compare_exchange_strong(idle, true)) return gplayResult::started;  // still beeping
    // Assigning to a joinable std::thread would call std::terminate, so the finished thread is
    // joined first.
    if (beeper_.joinable()) beeper_.join();  // the last beeps, finished
    gbeepPattern pattern = beepPattern(gspeakerSettings::read(user_).blinkIntervalMs);
    beeper_ = std::thread([this, pattern] {
        beep(pattern);
        // Cleared only after the last beep, so the next alarm can start a new pattern.
        beeping_ = false;
    });
    return gplayResult::started;
}

void gsoundPlayer::beep(gbeepPattern pattern) {
    std::string file = toneFile(pattern.lengthMs);
    if (file.empty()) return;
    for (int32_t i = 0; i < pattern.count; ++i) {
        // Each beep is followed by a wait of its length and, after the first, preceded by a pause
        // as long: {3, 120} plays at 0, 240 and 480 ms and returns at 600 ms, the whole blink
        // interval.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pattern.lengthMs));  // the pause
        // The first failed play ends the pattern.
        if (play(soundEventName(gsoundEvent::alarm).data(), file, soundEventLabel(gsoundEvent::alarm)) !=
            gplayResult::started) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pattern.lengthMs));
    }
}

// The tone of one beep, written once into the cache folder; empty when it cannot be.
std::string gsoundPlayer::toneFile(int32_t lengthMs) {
    try {
        // One file per length, such as tone-550Hz-120ms.wav; a file already there is used as it
        // is.
        auto path = cacheFolder() / ("tone-" + std::to_string(beepFrequencyHz) + "Hz-" + std::to_string(lengthMs) +
                                     "ms.wav");
        if (!std::filesystem::exists(path)) {
            std::vector<uint8_t> wave = toneWave(beepFrequencyHz, lengthMs);
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
            if (!out) return "";
        }
        return path.string();
    } catch (const std::exception&) {
        return "";  // no cache folder: the beeps stay silent
    }
}

}  // namespace korval
