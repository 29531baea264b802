// Reading, writing and scaling the main window's saved placement.
#include "app/windowPlacement.h"

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

constexpr const char* generalKey = "General";
constexpr const char* summaryKey = "Control Bars\\0000-Summary";
constexpr const char* applicationKey = "";

// value × numerator ÷ denominator, rounded half away from zero.
int32_t mulDiv(int32_t value, int32_t numerator, int32_t denominator) {
    // The product is taken in 64 bits so value × numerator cannot overflow 32 bits. Half the
    // denominator is added away from zero: 7 × 3 ÷ 2 gives (21 + 1)/2 = 11, and −7 × 3 ÷ 2 gives
    // (−21 − 1)/2 = −11.
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = denominator / 2;
    return static_cast<int32_t>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

int32_t scaleAxis(int32_t value, int32_t saved, int32_t current) {
    // A saved size of zero or below, or an unchanged size, leaves the value as it is. Otherwise, x
    // = 100 saved on width 1024 and shown on 1280 gives (128000 + 512)/1024 = 125.
    return saved > 0 && saved != current ? mulDiv(value, current, saved) : value;
}

}  // namespace

gwindowRect scalePlacement(gwindowRect saved, gscreenSize savedScreen, gscreenSize current) {
    return {scaleAxis(saved.x, savedScreen.width, current.width),
            scaleAxis(saved.y, savedScreen.height, current.height),
            scaleAxis(saved.width, savedScreen.width, current.width),
            scaleAxis(saved.height, savedScreen.height, current.height)};
}

gwindowPlacement gwindowPlacement::read(const gsettingsStore& user, gscreenSize current) {
    // Absent frame keys keep −1, so isSaved() is false. Absent screen sizes default to current,
    // which makes scalePlacement leave the frame unchanged.
    gwindowPlacement p;
    p.maximizeApp = readSettingsFlag(user, generalKey, "MaximizeApp", false);
    p.maximizeDoc = readSettingsFlag(user, generalKey, "MaximizeDoc", false);
    p.frame = {user.readNumber(generalKey, "PosX", -1), user.readNumber(generalKey, "PosY", -1),
               user.readNumber(generalKey, "SizeX", -1), user.readNumber(generalKey, "SizeY", -1)};
    p.savedScreen = {user.readNumber(summaryKey, "ScreenCX", current.width),
                     user.readNumber(summaryKey, "ScreenCY", current.height)};
    p.virtualScreen = {user.readNumber(applicationKey, "VirtualScreenX", current.width),
                       user.readNumber(applicationKey, "VirtualScreenY", current.height)};
    return p;
}

void gwindowPlacement::write(gsettingsStore& user, gscreenSize current) const {
    user.writeNumber(generalKey, "MaximizeApp", maximizeApp ? 1 : 0);
    user.writeNumber(generalKey, "MaximizeDoc", maximizeDoc ? 1 : 0);
    user.writeNumber(generalKey, "PosX", frame.x);
    user.writeNumber(generalKey, "PosY", frame.y);
    user.writeNumber(generalKey, "SizeX", frame.width);
    user.writeNumber(generalKey, "SizeY", frame.height);
    // The current screen is written rather than savedScreen, so the next read scales from the
    // screen the window was on at exit.
    user.writeNumber(summaryKey, "ScreenCX", current.width);
    user.writeNumber(summaryKey, "ScreenCY", current.height);
    user.writeNumber(applicationKey, "VirtualScreenX", current.width);
    user.writeNumber(applicationKey, "VirtualScreenY", current.height);
}

}  // namespace korval
