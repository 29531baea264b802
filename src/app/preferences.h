// The preferences the operator edits: the blink period and the speaker alarm, the
// window behaviours on alarms and screen changes, the repeated alarm sound, and the
// image library with the list of libraries offered; their checks, and where each
// is kept (user "Settings" and "Settings\ImageLibraries", machine "Settings" ImageLib).
#pragma once

#include <QString>
#include <QStringList>

#include "app/desktopSettings.h"

namespace korval {

class gsettingsStore;

inline constexpr int32_t minBlinkIntervalMs = 100;
inline constexpr int32_t maxBlinkIntervalMs = 10000;
inline constexpr const char* blinkIntervalMessage =
    "Veuillez spécifier un intervalle de clignotement entre 100 et 10000 millisecondes.";

struct gpreferences {
    gspeakerSettings speaker;    // UseSpeaker, BlinkInterval
    bool activateOnAlarm = false;
    bool resizeWindow = true;
    bool repeatAlarmSound = true;
    QString imageLibrary;        // ImageLib (machine); empty: none
    QStringList libraries;       // the libraries offered, the most recent first

    static gpreferences read(const gdesktopSettings& settings, const gsettingsStore& user,
                             const gsettingsStore& machine);
    // The message of the first value out of its range, empty when all are valid.
    QString check() const;
    // Stores them, and copies those the desktop settings hold into settings. The
    // image library chosen goes to the front of the list offered.
    void write(gdesktopSettings& settings, gsettingsStore& user, gsettingsStore& machine) const;
};

}  // namespace korval
