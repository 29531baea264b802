// The desktop application's own per-user settings ("Settings" of the user store)
// with their defaults, read once at start-up. The settings other folders own (the
// event log's with LogWindowSize, the security levels, the remote computers' lists)
// are read by them.
#pragma once

#include <cstdint>

#include "log/logSettings.h"

namespace korval {

class gsettingsStore;

struct gdesktopSettings {
    gspeakerSettings speaker;       // UseSpeaker, BlinkInterval (the screens' blink period too)
    bool activateOnAlarm = false;   // ActivateOnAlarm: a new alarm brings the window to the front
    bool resizeWindow = true;       // ResizeWindow: a child window fits its screen when the screen changes
    bool repeatAlarmSound = true;   // RepeatAlarmSound: the alarm sounds again while any is unacknowledged
    bool redundantConnect = false;  // RedundantConnect
    bool showLocalOnly = false;     // ShowLocalOnly
    bool reconnect = true;          // Reconnect
    bool disconnectLevel = false;   // DisconnectLevel: defaults for remote stations
    bool useCachedStation = false;  // UseCachedStation
    bool useLocalImages = false;    // UseLocalImages
    bool logOnlyAlarms = false;     // LogOnlyAlarms
    bool uplinkAddressHex = true;   // UplinkAddressHex
    bool showNetwork = false;       // "General" ShowNetwork

    // The log bar's sizes ("Control Bars\0000-Bar3").
    int32_t logBarDockedHeight = 120;  // DockedCY
    int32_t logBarFloatWidth = 300;    // FloatCX
    int32_t logBarFloatHeight = 180;   // FloatCY

    static gdesktopSettings read(const gsettingsStore& user);
    // The log bar's sizes, written back at exit.
    void writeLogBar(gsettingsStore& user) const;
};

}  // namespace korval
