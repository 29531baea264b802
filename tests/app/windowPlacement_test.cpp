// The main window's saved placement: scaled to a screen of another size, read with
// its defaults and written back.
#include "app/windowPlacement.h"

#include <gtest/gtest.h>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Checks scalePlacement, which rescales a saved frame in proportion to the screen's change, and
// gwindowPlacement's read and write through a user settings store. Reading with nothing stored
// gives an unsaved placement whose screens are the current one; a written placement reads back its
// frame, both maximize flags and the screen size it was saved on, without rescaling. Each case's
// saved frame is {x, y, width, height} on savedScreen, and expected is that frame on current.
struct scalingCase {
    const char* what;
    gwindowRect saved;
    gscreenSize savedScreen;
    gscreenSize current;
    gwindowRect expected;
};

// In "rounded to the nearest", the width halves from 2 to 1: x 101 / 2 = 50.5 gives 51 and width 3
// / 2 = 1.5 gives 2, while the height, 1 on both screens, leaves y and height alone. A saved
// screen of 0 by 0 leaves the frame as it was saved.
TEST(windowPlacement, savedFrameIsScaledInEachDirectionWhoseScreenSizeChanged) {
    const scalingCase cases[] = {
        {"same screen keeps the frame", {100, 50, 800, 600}, {1920, 1080}, {1920, 1080}, {100, 50, 800, 600}},
        {"half as wide halves x and width", {100, 50, 800, 600}, {1920, 1080}, {960, 1080}, {50, 50, 400, 600}},
        {"taller scales y and height", {100, 50, 800, 600}, {1920, 1080}, {1920, 1620}, {100, 75, 800, 900}},
        {"both directions", {300, 200, 1000, 700}, {2000, 1000}, {1000, 500}, {150, 100, 500, 350}},
        {"rounded to the nearest", {101, 0, 3, 1}, {2, 1}, {1, 1}, {51, 0, 2, 1}},
        {"an unknown saved size scales nothing", {10, 20, 30, 40}, {0, 0}, {1280, 800}, {10, 20, 30, 40}},
    };
    for (const scalingCase& c : cases) {
        // what is printed on failure to name the case.
        EXPECT_EQ(scalePlacement(c.saved, c.savedScreen, c.current), c.expected) << c.what;
    }
}

TEST(windowPlacement, nothingSavedReadsAsNoPlacementOnTheCurrentScreen) {
    gsettingsStore user(test::freshFolder() / "user.settings");
    // The current screen is passed in, and with nothing stored both screen sizes take it.
    const gwindowPlacement placement = gwindowPlacement::read(user, {1280, 800});
    EXPECT_FALSE(placement.isSaved());
    EXPECT_FALSE(placement.maximizeApp);
    EXPECT_FALSE(placement.maximizeDoc);
    EXPECT_EQ(placement.savedScreen, (gscreenSize{1280, 800}));
    EXPECT_EQ(placement.virtualScreen, (gscreenSize{1280, 800}));
}

TEST(windowPlacement, writtenPlacementReadsBackWithTheScreenItWasSavedOn) {
    gsettingsStore user(test::freshFolder() / "user.settings");
    gwindowPlacement saved;
    saved.frame = {40, 30, 900, 700};
    saved.maximizeApp = true;
    saved.maximizeDoc = true;
    // Written on a 1920 × 1080 screen and read back on a 1280 × 800 one below.
    saved.write(user, {1920, 1080});
    const gwindowPlacement read = gwindowPlacement::read(user, {1280, 800});
    EXPECT_TRUE(read.isSaved());
    // read does not rescale: the frame comes back exactly as written, and scaling is
    // scalePlacement's separate step.
    EXPECT_EQ(read.frame, saved.frame);
    EXPECT_TRUE(read.maximizeApp);
    EXPECT_TRUE(read.maximizeDoc);
    EXPECT_EQ(read.savedScreen, (gscreenSize{1920, 1080}));
    // The stored keys: PosX under General holds x = 40, and ScreenCY under the summary bar's
    // section holds the saved screen height 1080.
    EXPECT_EQ(user.readNumber("General", "PosX", 0), 40);
    EXPECT_EQ(user.readNumber("Control Bars\\0000-Summary", "ScreenCY", 0), 1080);
}

}  // namespace
}  // namespace korval
