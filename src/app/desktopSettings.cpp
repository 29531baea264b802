// Reading the desktop application's per-user settings with their defaults.
#include "app/desktopSettings.h"

#include <algorithm>

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

// Most flags sit under this section; ShowNetwork alone is read from "General".
constexpr const char* settingsKey = "Settings";
// The log bar's three sizes live under their own key, read and written here.
constexpr const char* logBarKey = "Control Bars\\0000-Bar3";

}  // namespace

gdesktopSettings gdesktopSettings::read(const gsettingsStore& user) {
    gdesktopSettings s;
    // Each flag falls back to the value s already holds when the store lacks it, so the defaults
    // come only from the member initialisers.
    auto flag = [&user](const char* name, bool fallback) { return readSettingsFlag(user, settingsKey, name, fallback); };
    // The speaker settings are read by their own type rather than by the flag helper.
    s.speaker = gspeakerSettings::read(user);
    s.activateOnAlarm = flag("ActivateOnAlarm", s.activateOnAlarm);
    s.resizeWindow = flag("ResizeWindow", s.resizeWindow);
    s.repeatAlarmSound = flag("RepeatAlarmSound", s.repeatAlarmSound);
    s.redundantConnect = flag("RedundantConnect", s.redundantConnect);
    s.showLocalOnly = flag("ShowLocalOnly", s.showLocalOnly);
    s.reconnect = flag("Reconnect", s.reconnect);
    s.disconnectLevel = flag("DisconnectLevel", s.disconnectLevel);
    s.useCachedStation = flag("UseCachedStation", s.useCachedStation);
    s.useLocalImages = flag("UseLocalImages", s.useLocalImages);
    s.logOnlyAlarms = flag("LogOnlyAlarms", s.logOnlyAlarms);
    s.uplinkAddressHex = flag("UplinkAddressHex", s.uplinkAddressHex);
    s.showNetwork = readSettingsFlag(user, "General", "ShowNetwork", s.showNetwork);
    // A size below 1 becomes 1, whether it comes from the store or is the default. For example, a
    // stored 0 or -5 gives 1.
    s.logBarDockedHeight = std::max(user.readNumber(logBarKey, "DockedCY", s.logBarDockedHeight), 1);
    s.logBarFloatWidth = std::max(user.readNumber(logBarKey, "FloatCX", s.logBarFloatWidth), 1);
    s.logBarFloatHeight = std::max(user.readNumber(logBarKey, "FloatCY", s.logBarFloatHeight), 1);
    return s;
}

// Only the three log bar sizes are written back; every flag is only read here.
void gdesktopSettings::writeLogBar(gsettingsStore& user) const {
    user.writeNumber(logBarKey, "DockedCY", logBarDockedHeight);
    user.writeNumber(logBarKey, "FloatCX", logBarFloatWidth);
    user.writeNumber(logBarKey, "FloatCY", logBarFloatHeight);
}

}  // namespace korval
