// Reading, checking and storing the preferences.
#include "app/preferences.h"

#include <algorithm>
#include <string>

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

// The user key "Settings" is also the key under which the machine store keeps ImageLib; only the
// store passed in tells the two apart.
constexpr const char* settingsKey = "Settings";
constexpr const char* librariesKey = "Settings\\ImageLibraries";
constexpr int maxLibrariesOffered = 8;

}  // namespace

gpreferences gpreferences::read(const gdesktopSettings& settings, const gsettingsStore& user,
                                const gsettingsStore& machine) {
    gpreferences p;
    p.speaker = settings.speaker;
    p.activateOnAlarm = settings.activateOnAlarm;
    p.resizeWindow = settings.resizeWindow;
    p.repeatAlarmSound = settings.repeatAlarmSound;
    p.imageLibrary = QString::fromStdString(machine.readText(settingsKey, "ImageLib", ""));
    // A stored count of 20 reads only the entries "0" to "7", and a negative count reads none.
    // Empty entries are skipped, so the list can be shorter than the count.
    const int32_t count = std::clamp(user.readNumber(librariesKey, "n", 0), 0, maxLibrariesOffered);
    for (int32_t i = 0; i < count; ++i) {
        const std::string library = user.readText(librariesKey, std::to_string(i), "");
        if (!library.empty()) p.libraries.append(QString::fromStdString(library));
    }
    return p;
}

QString gpreferences::check() const {
    // Both bounds are inclusive: 100 and 10000 pass and 99 is refused. The blink interval is the
    // only value checked.
    if (speaker.blinkIntervalMs < minBlinkIntervalMs || speaker.blinkIntervalMs > maxBlinkIntervalMs) {
        return QString::fromUtf8(blinkIntervalMessage);
    }
    return {};
}

void gpreferences::write(gdesktopSettings& settings, gsettingsStore& user, gsettingsStore& machine) const {
    user.writeNumber(settingsKey, "UseSpeaker", speaker.useSpeaker ? 1 : 0);
    user.writeNumber(settingsKey, "BlinkInterval", speaker.blinkIntervalMs);
    user.writeNumber(settingsKey, "ActivateOnAlarm", activateOnAlarm ? 1 : 0);
    user.writeNumber(settingsKey, "ResizeWindow", resizeWindow ? 1 : 0);
    writeSettingsFlag(user, settingsKey, "RepeatAlarmSound", repeatAlarmSound, true);
    machine.writeText(settingsKey, "ImageLib", imageLibrary.toStdString());
    // Worked example: offered {A, B, C} with B chosen gives {B, A, C}. removeAll drops every copy
    // first, so the chosen library appears only once.
    QStringList offered = libraries;
    if (!imageLibrary.isEmpty()) {
        offered.removeAll(imageLibrary);
        offered.prepend(imageLibrary);
    }
    while (offered.size() > maxLibrariesOffered) offered.removeLast();
    // n counts only the entries written now. read stops at n, so older entries left above it are
    // never read back.
    user.writeNumber(librariesKey, "n", static_cast<int32_t>(offered.size()));
    for (qsizetype i = 0; i < offered.size(); ++i) {
        user.writeText(librariesKey, std::to_string(i), offered[i].toStdString());
    }
    // The desktop settings are updated only after every store write has been issued.
    settings.speaker = speaker;
    settings.activateOnAlarm = activateOnAlarm;
    settings.resizeWindow = resizeWindow;
    settings.repeatAlarmSound = repeatAlarmSound;
}

}  // namespace korval
