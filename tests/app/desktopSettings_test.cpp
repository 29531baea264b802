// The desktop application's per-user settings: every default, and stored values
// taking their place.
#include "app/desktopSettings.h"

#include <gtest/gtest.h>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// A fresh folder has no settings file, so every field comes from gdesktopSettings' own defaults;
// each one is checked, so changing any default must change this test too.
TEST(desktopSettings, absentValuesTakeTheirDefaults) {
    gsettingsStore user(test::freshFolder() / "user.settings");
    const gdesktopSettings s = gdesktopSettings::read(user);
    EXPECT_FALSE(s.speaker.useSpeaker);
    EXPECT_EQ(s.speaker.blinkIntervalMs, 1000);
    EXPECT_FALSE(s.activateOnAlarm);
    EXPECT_TRUE(s.resizeWindow);
    EXPECT_FALSE(s.redundantConnect);
    EXPECT_FALSE(s.showLocalOnly);
    EXPECT_TRUE(s.reconnect);
    EXPECT_FALSE(s.disconnectLevel);
    EXPECT_FALSE(s.useCachedStation);
    EXPECT_FALSE(s.useLocalImages);
    EXPECT_FALSE(s.logOnlyAlarms);
    EXPECT_TRUE(s.uplinkAddressHex);
    EXPECT_FALSE(s.showNetwork);
    EXPECT_EQ(s.logBarDockedHeight, 120);
    EXPECT_EQ(s.logBarFloatWidth, 300);
    EXPECT_EQ(s.logBarFloatHeight, 180);
}

// Raw keys are written under the sections read() looks in: ResizeWindow, ActivateOnAlarm and
// BlinkInterval under "Settings", ShowNetwork under "General". A stored 0 reads as false and 1 as
// true.
TEST(desktopSettings, storedValuesReplaceTheDefaults) {
    gsettingsStore user(test::freshFolder() / "user.settings");
    user.writeNumber("Settings", "ResizeWindow", 0);
    user.writeNumber("Settings", "ActivateOnAlarm", 1);
    user.writeNumber("Settings", "BlinkInterval", 400);
    user.writeNumber("General", "ShowNetwork", 1);
    // The log bar sizes go through writeLogBar, not raw keys, so this checks that writeLogBar and
    // read() agree on those keys; only logBarDockedHeight differs from its default.
    gdesktopSettings written;
    written.logBarDockedHeight = 200;
    written.writeLogBar(user);
    const gdesktopSettings s = gdesktopSettings::read(user);
    EXPECT_FALSE(s.resizeWindow);
    EXPECT_TRUE(s.activateOnAlarm);
    EXPECT_EQ(s.speaker.blinkIntervalMs, 400);
    EXPECT_TRUE(s.showNetwork);
    EXPECT_EQ(s.logBarDockedHeight, 200);
}

}  // namespace
}  // namespace korval
