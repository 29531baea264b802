// Painting a screen: pixels probed inside the shapes against what the station file
// declares (palette colours, drawing order, visibility by level, state looks and
// blink phases, the screen's origin, patterns, the default image), never whole images.
#include <gtest/gtest.h>

#include <QImage>

#include "app/drawingStyles.h"
#include "app/fillPatterns.h"
#include "app/screenPainter.h"
#include "platform/settingsStore.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "station/screen.h"
#include "support/stationFixture.h"
#include "users/securitySettings.h"

namespace korval {
namespace {

// The station every test here paints: a bistate register DOOR with an alarm level, an analog
// register, and screen MAIN, whose inclusive BOUNDS give 200 by 100 pixels. Objects sit in
// separate areas so each test can probe one pixel per object. The rectangle at 70, 70, 30, 30 has
// its corners given in reverse and overlaps the first one, and the bitmap names an image the
// library lacks.
const char* stationText =
    "BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
    "ANALOG_REG VOLTS\nEND\n"
    "SCREEN MAIN\n"
    "  BOUNDS 0, 0, 199, 99\n"
    "  BACKGROUND 20-20-30\n"
    "  RECTANGLE\n    BOUNDS 10, 10, 50, 50\n    FILL_STYLE COLOR, FF-00-00\n"
    "    LINE_STYLE SOLID, 3, 00-00-FF\n  END\n"
    "  RECTANGLE\n    BOUNDS 70, 70, 30, 30\n    FILL_STYLE COLOR, 00-FF-00\n  END\n"
    "  ELLIPSE\n    BOUNDS 100, 10, 130, 40\n    FILL_STYLE COLOR, FF-FF-FF\n    USER_LEVEL SUPERVISOR\n  END\n"
    "  RECTANGLE\n    BOUNDS 100, 50, 130, 80\n    FILL_STYLE COLOR, FF-FF-00\n    USER_LEVEL CALIBRATE\n  END\n"
    "  BISTATE_IND RECTANGLE\n    REGISTER DOOR\n    BOUNDS 140, 10, 170, 40\n"
    "    ON_STATE\n      FILL_STYLE COLOR, FF-00-00\n    END\n"
    "    OFF_STATE\n      FILL_STYLE COLOR, 00-FF-00\n    END\n"
    "    ERROR_STATE\n      FILL_STYLE COLOR, 80-80-80\n    END\n"
    "    MASKED_STATE\n      FILL_STYLE COLOR, 00-00-FF\n    END\n"
    "    BLINK_STATE\n      FILL_STYLE COLOR, FF-FF-00\n    END\n"
    "  END\n"
    "  RECTANGLE\n    BOUNDS 140, 60, 180, 90\n    FILL_STYLE PATTERN, 0, FF-FF-FF, 00-00-00\n"
    "    LINE_STYLE SOLID, 1, 00-00-00\n  END\n"
    "  BITMAP\n    IMAGE nowhere\n    POSITION 60, 70\n  END\n"
    "END\n";

// Loads stationText before each test and builds privilege levels from the fixture's settings, so
// every render sees the default security levels unless a test builds its own.
class screenPainting : public test::stationFixture {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test when loading fails, so no test probes a screen that was
        // never built.
        ASSERT_EQ(load(stationText).code, gloadCode::ok);
        levels = std::make_unique<gprivilegeLevels>(*settings);
    }
    // Looks up by name and dereferences without a check; every name passed here is declared in
    // stationText.
    gscreen& screen(const char* name = "MAIN") { return *station->screens().find(gstr(name)); }
    gregister& reg(const char* name) { return *station->registers().find(gstr(name)); }
    // Defaults to level 1, blink phase on and screen MAIN; tests vary the level and the phase.
    QImage render(int32_t level = 1, gblinkPhase phase = gblinkPhase::on, const char* name = "MAIN") {
        return renderScreen(screen(name), gpaintState{level, *levels, phase});
    }

    std::unique_ptr<gprivilegeLevels> levels;
};

QColor rgb(int red, int green, int blue) { return QColor(red, green, blue); }

// Pixel (195, 5) lies outside every object, so it shows only the background.
TEST_F(screenPainting, theImageHasTheScreensFullSizeAndItsBackgroundInThePalettesNearestColour) {
    const QImage image = render();
    EXPECT_EQ(image.size(), QSize(200, 100));
    // 20-20-30 is drawn as the palette's 33-33-33.
    EXPECT_EQ(image.pixelColor(195, 5), rgb(0x33, 0x33, 0x33));
}

// (20, 20) is inside the first rectangle only. (11, 30) lies within 3 pixels of its left edge at x
// 10, so the outline covers it. (40, 40) and (65, 40) lie in the second rectangle, which spans 30
// to 70 on both axes and is painted later.
TEST_F(screenPainting, objectsAreDrawnInDeclarationOrderWithTheirFillAndLine) {
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(20, 20), rgb(0xFF, 0, 0)) << "fill of the first rectangle";
    EXPECT_EQ(image.pixelColor(11, 30), rgb(0, 0, 0xFF)) << "its 3-pixel outline";
    EXPECT_EQ(image.pixelColor(40, 40), rgb(0, 0xFF, 0)) << "the later rectangle covers it (BOUNDS stored swapped)";
    EXPECT_EQ(image.pixelColor(65, 40), rgb(0, 0xFF, 0));
}

// The ellipse needs SUPERVISOR and the yellow rectangle CALIBRATE. With default settings both
// appear from level 3 upward and neither appears at levels 1 and 2. (115, 25) and (115, 65) are
// the centres of the two shapes.
TEST_F(screenPainting, anObjectAboveTheLevelInForceIsNotDrawn) {
    struct levelCase {
        int32_t level;
        bool supervisorShown;
        bool calibrateShown;  // level 5: CalibrateLevel, 3 by default
    };
    for (const levelCase& c : {levelCase{1, false, false}, levelCase{2, false, false}, levelCase{3, true, true},
                               levelCase{4, true, true}}) {
        const QImage image = render(c.level);
        // Compares with the shape's own fill, so a hidden shape reads false whatever lies beneath
        // it.
        EXPECT_EQ(image.pixelColor(115, 25) == rgb(0xFF, 0xFF, 0xFF), c.supervisorShown) << "level " << c.level;
        EXPECT_EQ(image.pixelColor(115, 65) == rgb(0xFF, 0xFF, 0), c.calibrateShown) << "level " << c.level;
    }
}

// Writing CalibrateLevel 1 and building a new gprivilegeLevels from the settings makes the
// CALIBRATE rectangle visible at level 1. The change reaches the painter only through lowered, not
// through the fixture's levels.
TEST_F(screenPainting, anOperationsObjectFollowsTheLevelTheSecuritySettingsGiveTheOperation) {
    settings->writeNumber("Security", "CalibrateLevel", 1);
    const gprivilegeLevels lowered(*settings);
    const QImage image = renderScreen(screen(), gpaintState{1, lowered, gblinkPhase::on});
    EXPECT_EQ(image.pixelColor(115, 65), rgb(0xFF, 0xFF, 0));
}

// Walks DOOR through its states, each render reading the register as it stands: no value, off,
// unacknowledged alarm in both blink phases, acknowledged, and masked.
TEST_F(screenPainting, aStateIndicatorShowsTheLookOfItsRegistersState) {
    gregister& door = reg("DOOR");
    const QPoint inside(155, 25);
    // The ERROR_STATE fill 80-80-80 comes out as 99-99-99, the palette's nearest colour.
    EXPECT_EQ(render().pixelColor(inside), rgb(0x99, 0x99, 0x99)) << "no value yet: the error look";
    door.getBistateSupplement()->setValue(false, true);
    EXPECT_EQ(render().pixelColor(inside), rgb(0, 0xFF, 0)) << "off";
    door.getBistateSupplement()->setValue(true, true);
    // Before acknowledgement the on phase shows ON_STATE and the off phase shows BLINK_STATE.
    EXPECT_EQ(render(1, gblinkPhase::on).pixelColor(inside), rgb(0xFF, 0, 0)) << "alarm, blink phase on";
    EXPECT_EQ(render(1, gblinkPhase::off).pixelColor(inside), rgb(0xFF, 0xFF, 0)) << "alarm, blink phase off";
    // Once acknowledged, the off phase no longer switches to BLINK_STATE.
    ASSERT_TRUE(door.acknowledge());
    EXPECT_EQ(render(1, gblinkPhase::off).pixelColor(inside), rgb(0xFF, 0, 0)) << "acknowledged: steady";
    // Masking takes precedence over the on value, so the MASKED_STATE fill shows.
    door.setMasked(true, gflagChange::quiet);
    EXPECT_EQ(render().pixelColor(inside), rgb(0, 0, 0xFF)) << "masked";
}

// With no value DOOR is not blinking, so the list is empty. After an unacknowledged alarm, the
// indicator's bounds come back as the only area to repaint.
TEST_F(screenPainting, onlyTheBlinkingIndicatorsAreasAreRepaintedOnABlinkTick) {
    const gpaintState state{1, *levels, gblinkPhase::on};
    EXPECT_TRUE(blinkingAreas(screen(), state).empty());
    reg("DOOR").getBistateSupplement()->setValue(true, true);
    const std::vector<QRect> areas = blinkingAreas(screen(), state);
    ASSERT_EQ(areas.size(), 1u);
    // A QRect built from two points includes both corners, so this is 31 by 31 pixels, matching
    // BOUNDS 140, 10, 170, 40.
    EXPECT_EQ(areas[0], QRect(QPoint(140, 10), QPoint(170, 40))) << "right and bottom edges included";
}

// Probes an 8 by 8 block inside the pattern rectangle (140..180 by 60..90) against patternBitSet
// given screen coordinates, so the pattern is laid from the screen's origin. The block starts 4
// pixels in, clear of the 1-pixel outline.
TEST_F(screenPainting, aTwoColourPatternIsDrawnInItsColoursFromTheScreensOrigin) {
    const QImage image = render();
    for (int y = 64; y < 72; ++y) {
        for (int x = 144; x < 152; ++x) {
            const QColor expected = patternBitSet(0, x, y) ? rgb(0xFF, 0xFF, 0xFF) : rgb(0, 0, 0);
            ASSERT_EQ(image.pixelColor(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(screenPainting, anImageTheLibraryLacksIsDrawnAsTheDefaultImage) {
    const QImage image = render();
    int drawn = 0;
    // Counts pixels that differ from the background in a 24 by 25 area from the bitmap's POSITION.
    // More than 50 means something was drawn for the missing image, without depending on the
    // default image's exact look.
    for (int y = 70; y < 95; ++y) {
        for (int x = 60; x < 84; ++x) drawn += image.pixelColor(x, y) != rgb(0x33, 0x33, 0x33) ? 1 : 0;
    }
    EXPECT_GT(drawn, 50);
}

// Builds a station from text on each call, so two screens with different origins can be rendered
// in one test.
class screenShifted : public test::stationFixture {
protected:
    // A screen of 40 x 30 from (left, top), black, covered by a rectangle of a
    // two-colour pattern with a red outline.
    QImage renderAt(int left, int top) {
        auto at = [](int v) { return std::to_string(v); };
        // The screen spans left..left+39 and top..top+29 (40 by 30). The rectangle reaches one
        // pixel further on each axis, so its fill and outline cover every pixel of the screen.
        const std::string text = "SCREEN S\n  BOUNDS " + at(left) + ", " + at(top) + ", " + at(left + 39) + ", " +
                                 at(top + 29) + "\n  BACKGROUND 00-00-00\n  RECTANGLE\n    BOUNDS " + at(left) +
                                 ", " + at(top) + ", " + at(left + 40) + ", " + at(top + 30) +
                                 "\n    FILL_STYLE PATTERN, 2, FF-FF-FF, 00-00-FF\n"
                                 "    LINE_STYLE SOLID, 1, FF-00-00\n  END\nEND\n";
        // Each call starts from a new station before loading its text.
        station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
        // A failed load returns an empty image, which then fails the size check in the test.
        if (load(text).code != gloadCode::ok) return {};
        const gprivilegeLevels levels(*settings);
        return renderScreen(*station->screens().find(gstr("S")), gpaintState{1, levels, gblinkPhase::on});
    }
};

TEST_F(screenShifted, pixelZeroIsTheScreensLeftAndTopAndPatternsStayFixedToIt) {
    // Origins apart by amounts that are not multiples of the tile: the images match
    // pixel for pixel.
    const QImage atZero = renderAt(0, 0);
    // Coordinates are relative to the screen's left and top, so pixel (0, 0) of this render is its
    // corner at -13, 21, where the outline lies.
    const QImage shifted = renderAt(-13, 21);
    ASSERT_EQ(atZero.size(), QSize(40, 30));
    EXPECT_EQ(shifted.pixelColor(0, 0), rgb(0xFF, 0, 0)) << "the outline at the screen's corner";
    // QImage equality compares size, format and every pixel, so a pattern laid from absolute
    // coordinates would not match here.
    EXPECT_EQ(atZero, shifted);
}

// 20-20-30 maps to 33-33-33 and FF-80-00 to FF-99-00. Pen kinds 1 to 5 give solid, dash, dot,
// dash-dot and dash-dot-dot, and no fill gives no brush.
TEST(drawingStyles, colourHasTheNearestPaletteEntryAndPenKindsTheirDashes) {
    EXPECT_EQ(screenColour({0x20, 0x20, 0x30}), QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(screenColour({0xFF, 0x80, 0x00}), QColor(0xFF, 0x99, 0x00));
    const Qt::PenStyle kinds[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
    for (int pen = 1; pen <= 5; ++pen) EXPECT_EQ(linePen(glineStyle{pen, 2, {}}).style(), kinds[pen - 1]);
    EXPECT_EQ(fillBrush(std::nullopt).style(), Qt::NoBrush);
}

TEST(drawingStyles, theFontTablesFacesAreDrawnWithFreeFacesOfTheSameMetrics) {
    struct faceCase {
        int32_t font;
        const char* family;
    };
    for (const faceCase& c : {faceCase{3, "Liberation Serif"}, faceCase{5, "Liberation Sans"},
                              faceCase{6, "Liberation Serif"}, faceCase{7, "Liberation Mono"},
                              faceCase{2, "Liberation Mono"}}) {
        // Every case uses style 3 and size 12, and each yields a bold italic font of 16 pixels: 12
        // points × 96 / 72.
        const QFont font = textFont(gtextStyle{c.font, 3, 12, 0, {}});
        // QFontInfo reports the face actually resolved, so this fails when the face is not
        // installed and another is substituted.
        EXPECT_EQ(QFontInfo(font).family(), c.family) << "font " << c.font;
        EXPECT_TRUE(font.bold() && font.italic());
        EXPECT_EQ(font.pixelSize(), 16) << "12 points of a 96-dot inch";
    }
}

}  // namespace
}  // namespace korval
