// gsoundPlayer: plays the station's sound events through the desktop's sound
// system (libcanberra), each from the file the user chose for it, and beeps the
// alarm as a 550 Hz tone when the speaker is chosen. A machine without an audio
// device plays nothing and reports nothing: sounds never stop the station.
//
// Threads: playEvent may be called from any thread; sounds play asynchronously.
// The beeps of the speaker alarm run on a beep thread of their own (one at a time:
// an alarm while beeping is not queued), joined when the player is destroyed.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "log/soundEvents.h"

struct ca_context;

namespace korval {

class gsettingsStore;

enum class gdefaultSound { none, fallBack };
enum class gplayResult { started, silent, unavailable };

class gsoundPlayer {
public:
    // Settings are read at each event, so a change of sound file needs no restart.
    gsoundPlayer(const gsettingsStore& user, const gsettingsStore& machine);
    ~gsoundPlayer();
    gsoundPlayer(const gsoundPlayer&) = delete;
    gsoundPlayer& operator=(const gsoundPlayer&) = delete;

    // The alarm with UseSpeaker on beeps; otherwise the event's file plays, or the
    // desktop's default sound when it has none and fallBack is asked. silent: nothing
    // to play; unavailable: the sound system refused (no device, no server).
    gplayResult playEvent(gsoundEvent event, gdefaultSound withDefault);

private:
    gplayResult play(const char* eventId, const std::string& file, std::string_view label);
    gplayResult startBeeps();
    void beep(gbeepPattern pattern);
    std::string toneFile(int32_t lengthMs);

    const gsettingsStore& user_;
    const gsettingsStore& machine_;
    std::mutex contextMutex_;   // guards the creation of context_
    ca_context* context_ = nullptr;
    std::atomic<bool> beeping_{false};
    std::thread beeper_;
};

}  // namespace korval
