// Printing a screen: the image fitted or at display size, centred or not, tiled
// across pages numbered row by row; the page setup kept in the user's settings.
#include "app/printLayout.h"

#include <gtest/gtest.h>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Letter paper in whole millimetres at 300 dpi, the display at 100 dpi (one display
// pixel is three printer pixels); the cases below use one-inch margins.
gprintDevice letterAt300() { return {216, 279, 300, 300, 100, 100}; }

// All four margins are 1000, which in thousandths of an inch is one inch, or 300 printer pixels at
// 300 dpi.
gpageSetup setup(bool fit, bool centreH, bool centreV) {
    gpageSetup s;
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 1000;
    s.fitToPage = fit;
    s.centreHorizontally = centreH;
    s.centreVertically = centreV;
    return s;
}

// The printable area begins one inch in on each side: 2550 − 600 = 1950 by 3295 − 600 = 2695
// printer pixels.
TEST(printLayout, printableRectangleIsThePaperWithinItsMarginsInPrinterPixels) {
    const gprintLayout layout = layOutPrint(100, 100, letterAt300(), setup(true, false, false));
    // 216 mm = 8503 thou -> 2550 px; 279 mm = 10984 thou -> 3295 px.
    EXPECT_EQ(layout.printable, (gwindowRect{300, 300, 2550 - 300 - 300, 3295 - 300 - 300}));
}

struct layoutCase {
    const char* what;
    int32_t width, height;
    gpageSetup setup;
    int32_t imageWidth, imageHeight, across, down, offsetX, offsetY;
};

TEST(printLayout, imageIsFittedOrPrintedAtDisplaySizeAndTiledAcrossPages) {
    // Printable: 1950 x 2695 printer pixels; display 100 dpi, printer 300 dpi.
    const layoutCase cases[] = {
        {"fit: a wide image fills the width", 800, 200, setup(true, false, false), 1950, 487, 1, 1, 0, 0},
        {"fit: a tall image fills the height", 200, 800, setup(true, false, false), 673, 2695, 1, 1, 0, 0},
        {"fit and centred in both directions", 800, 200, setup(true, true, true), 1950, 487, 1, 1, 0, 1104},
        {"display size: small image on one page", 300, 400, setup(false, false, false), 900, 1200, 1, 1, 0, 0},
        {"display size: centred", 300, 400, setup(false, true, true), 900, 1200, 1, 1, 525, 747},
        {"display size: wider than the page goes across", 1600, 400, setup(false, false, false), 4800, 1200, 3, 1, 0,
         0},
        {"display size: both ways", 1600, 1200, setup(false, false, false), 4800, 3600, 3, 2, 0, 0},
        {"display size: an exact fit takes one page", 650, 100, setup(false, false, false), 1950, 300, 1, 1, 0, 0},
    };
    // For a fitted image, the scale takes the tighter side and the result is truncated. For
    // 800×200 the width decides, so the height is 200×1950/800 = 487.5, giving 487; centring it
    // gives offsetY (2695 − 487)/2 = 1104. At display size each pixel becomes 3, so 300×400 gives
    // 900×1200, centred at 525 and 747. 1600 wide gives 4800, and 4800/1950 needs 3 pages; 650
    // gives exactly 1950, which fits on one page.
    for (const layoutCase& c : cases) {
        const gprintLayout l = layOutPrint(c.width, c.height, letterAt300(), c.setup);
        EXPECT_EQ(l.imageWidth, c.imageWidth) << c.what;
        EXPECT_EQ(l.imageHeight, c.imageHeight) << c.what;
        EXPECT_EQ(l.across, c.across) << c.what;
        EXPECT_EQ(l.down, c.down) << c.what;
        EXPECT_EQ(l.pages(), c.across * c.down) << c.what;
        EXPECT_EQ(l.offsetX, c.offsetX) << c.what;
        EXPECT_EQ(l.offsetY, c.offsetY) << c.what;
    }
}

// Pages count from 1, left to right and then down. Page n is column (n−1) % across and row (n−1) /
// across, so page 4 starts the second row.
TEST(printLayout, pagesAreNumberedRowByRowEachShowingItsTileInThePrintableRectangle) {
    const gprintLayout l = layOutPrint(1600, 1200, letterAt300(), setup(false, false, false));
    ASSERT_EQ(l.across, 3);
    ASSERT_EQ(l.down, 2);
    const gwindowRect p = l.printable;
    struct { int32_t page, column, row; } tiles[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 0, 1}, {6, 2, 1}};
    for (const auto& t : tiles) {
        const gwindowRect placed = l.imageOnPage(t.page);
        // The whole image is placed on each page, shifted left and up by whole printable widths
        // and heights, so only that page's tile falls inside the printable rectangle.
        EXPECT_EQ(placed.x, p.x - t.column * p.width) << "page " << t.page;
        EXPECT_EQ(placed.y, p.y - t.row * p.height) << "page " << t.page;
        EXPECT_EQ(placed.width, 4800);
        EXPECT_EQ(placed.height, 3600);
    }
}

// An empty store reads as a default-constructed setup, and every field written, including
// landscape and paper size, reads back equal.
TEST(printLayout, pageSetupReadsItsDefaultsAndKeepsWhatWasWritten) {
    gsettingsStore user(test::freshFolder() / "user.settings");
    EXPECT_EQ(gpageSetup::read(user), gpageSetup{});
    gpageSetup changed = setup(false, false, true);
    changed.landscape = true;
    changed.paperSize = 4;
    changed.write(user);
    EXPECT_EQ(gpageSetup::read(user), changed);
}

}  // namespace
}  // namespace korval
