// Image libraries: opening the configured library, decoding on first use, the
// invalid library and its question, and the built-in default image.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "foundation/thrownText.h"
#include "net/bitmapHashtable.h"
#include "net/defaultImage.h"
#include "net/libraryBytes.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using test::bytes;
using test::header;
using test::image;
using test::named;

// oneRed is a 1×1 image whose one run holds value 34, since a count byte of 0 means a run of one
// pixel. twoBlue is 2×1 with count byte 1, so value 30 covers both pixels.
const std::string oneRed = image(1, 1, bytes({34, 0}));
const std::string twoBlue = image(2, 1, bytes({30, 1}));

class imageLibrary : public ::testing::Test {
protected:
    // Members are built in declaration order, so ui and settings exist before table receives them.
    // The first test relies on this settings file holding no ImageLib entry.
    imageLibrary() : settings(test::freshFolder("settings") / "machine.settings"), table(settings, ui) {}

    // Writes the library file and configures it.
    std::string useLibrary(const std::string& content) {
        // The loop in anInvalidLibraryIsEmptiedAfterTheOperatorsAnswer relies on each call
        // replacing the previous content of the same file. path is kept for invalidMessage and for
        // the test that patches the open file.
        path = test::writeFile("library.korval-images", content).string();
        settings.writeText("Settings", "ImageLib", path);
        return path;
    }

    std::string invalidMessage() const {
        // This is the exact text the operator is shown for an invalid library. It embeds path, so
        // useLibrary must have been called first.
        return "The fichier " + path + " n'est pas une collection d'images K.O.R.V.A.L. valide.";
    }

    test::scriptedOperator ui;
    gsettingsStore settings;
    gbitmapHashtable table;
    std::string path;
};

TEST_F(imageLibrary, withoutAConfiguredLibraryOnlyTheBuiltInDefaultImageIsThere) {
    // With no ImageLib setting, openFile succeeds without any file and asks nothing.
    EXPECT_TRUE(table.openFile(true));
    EXPECT_TRUE(table.defaultImage().isBuiltIn());
    // The rectangle {0, 0, 24, 25} matches the 24 by 25 picture checked in the defaultImage test
    // below.
    EXPECT_EQ(table.defaultImage().rectangle(), (grectangle{0, 0, 24, 25}));
    EXPECT_EQ(table.picture(table.defaultImage()).width(), builtInImageWidth);
    EXPECT_EQ(table.count(), 0u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(imageLibrary, aConfiguredFileThatDoesNotOpenFailsWithoutAsking) {
    settings.writeText("Settings", "ImageLib", (test::freshFolder() / "absent.korval-images").string());
    // A configured path that cannot be opened gives false. Unlike an invalid library, it shows no
    // question and keeps the built-in default.
    EXPECT_FALSE(table.openFile(true));
    EXPECT_TRUE(table.defaultImage().isBuiltIn());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(imageLibrary, aLibraryHoldingOnlyADefaultImageIsValid) {
    // header(3, 4, 1, 1, 2) plus its two data bytes is a 1×1 default image with nothing after it.
    // The pair 3, 4 comes back negated as left and top: {-3, -4} to {-2, -3}.
    useLibrary(header(3, 4, 1, 1, 2) + bytes({34, 0}));
    EXPECT_TRUE(table.openFile(true));
    EXPECT_TRUE(table.lastCheck().isValid());
    EXPECT_FALSE(table.defaultImage().isBuiltIn());
    // The rectangle is the extent around the origin point.
    EXPECT_EQ(table.defaultImage().rectangle(), (grectangle{-3, -4, -2, -3}));
    EXPECT_EQ(table.picture(table.defaultImage()).pixel(0, 0), 34);
    // count leaves out the default image, so a library holding only a default image counts 0.
    EXPECT_EQ(table.count(), 0u);
}

TEST_F(imageLibrary, namedImagesAreReadFromTheFileOnlyWhenFirstDrawn) {
    useLibrary(oneRed + named("pump", twoBlue) + named("valve", oneRed));
    ASSERT_TRUE(table.openFile(true));
    // The first image in the file is the default, so the two named images make a count of 2.
    ASSERT_EQ(table.count(), 2u);
    gbitmap* pump = table.find("pump");
    ASSERT_NE(pump, nullptr);
    // Opening only records where each image's data sits. isPending stays true until the picture is
    // first asked for.
    EXPECT_TRUE(pump->isPending());
    EXPECT_EQ(pump->rectangle(), (grectangle{0, 0, 2, 1}));

    // Rewrite the pump's run value in the open file: the table must read it now.
    {
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // dataPosition points at the first data byte, the run value, so writing 5 there changes
        // what the later decode reads. The fstream closes at the block's end, so the byte is
        // flushed before picture reads it.
        file.seekp(pump->dataPosition());
        file.put(char(5));
    }
    // picture decodes on its first call, reading from the file the table still holds open. It then
    // replaces dataPosition with the decodedPosition marker.
    const gdecodedImage& picture = table.picture(*pump);
    EXPECT_EQ(pump->dataPosition(), gbitmap::decodedPosition);
    EXPECT_EQ(picture.pixel(0, 0), 5);
    EXPECT_EQ(picture.pixel(1, 0), 5);
    EXPECT_EQ(table.find("Pump"), nullptr) << "names are case-sensitive";
}

TEST_F(imageLibrary, anUndecodableImageIsDrawnEmptyAndTheRestStaysUsable) {
    // Count byte 2 asks for three pixels in a row of two, which decoding refuses as a run past the
    // row.
    useLibrary(oneRed + named("broken", image(2, 1, bytes({30, 2}))) + named("valve", oneRed));
    ASSERT_TRUE(table.openFile(true));
    gbitmap& broken = *table.find("broken");
    // A failed decode gives an empty picture and marks the image with undecodablePosition. No
    // question is asked, and other images still decode.
    EXPECT_TRUE(table.picture(broken).isEmpty());
    EXPECT_EQ(broken.dataPosition(), gbitmap::undecodablePosition);
    EXPECT_EQ(table.picture(*table.find("valve")).pixel(0, 0), 34);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(imageLibrary, anInvalidLibraryIsEmptiedAfterTheOperatorsAnswer) {
    const struct {
        const char* what;
        std::string content;
        glibraryFault fault;
        // defaultKept says whether the library's own default image survives. Faults after the
        // default image leave it in place; faults in the default image itself fall back to the
        // built-in one.
        bool defaultKept;
    } cases[] = {
        {"a second image with the same name", oneRed + named("a", oneRed) + named("a", twoBlue),
         glibraryFault::duplicateName, true},
        {"an empty name", oneRed + named("", oneRed), glibraryFault::emptyName, true},
        {"a file ending inside a name", oneRed + "pum", glibraryFault::nameCut, true},
        {"a file ending after a name", oneRed + named("a", ""), glibraryFault::imageHeader, true},
        {"a file ending inside a header", oneRed + named("a", header(0, 0, 1, 1, 2).substr(0, 11)),
         glibraryFault::imageHeader, true},
        {"a file ending inside an image's data", oneRed + named("a", header(0, 0, 1, 1, 2) + bytes({5})),
         glibraryFault::dataCut, true},
        {"an empty file", "", glibraryFault::defaultHeader, false},
        {"a default image whose data is cut", header(0, 0, 1, 1, 4) + bytes({5, 0}), glibraryFault::defaultData, false},
        {"a default image that does not decode", image(1, 1, bytes({5, 0, 0})), glibraryFault::defaultData, false},
    };
    for (const auto& c : cases) {
        // Each case runs once per answer. openFile returns true only for Ok, and the named images
        // are dropped either way.
        for (gmessageAnswer answer : {gmessageAnswer::Ok, gmessageAnswer::Cancel}) {
            SCOPED_TRACE(c.what);
            useLibrary(c.content);
            ui.shown.clear();
            // The single scripted reply answers the one question each case expects.
            ui.answers = {answer};
            EXPECT_EQ(table.openFile(true), answer == gmessageAnswer::Ok);
            EXPECT_EQ(table.lastCheck().fault, c.fault);
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0], invalidMessage());
            EXPECT_EQ(table.count(), 0u);
            EXPECT_EQ(table.defaultImage().isBuiltIn(), !c.defaultKept);
            // Whichever default image remains, it still draws a non-empty picture.
            EXPECT_FALSE(table.picture(table.defaultImage()).isEmpty());
            // A second open must not throw the already-open error, which shows the invalid
            // library's file was closed. closeFile then resets the table for the next iteration.
            EXPECT_NO_THROW(table.openFile(false)) << "the invalid library's file was closed";
            table.closeFile();
        }
    }
}

TEST_F(imageLibrary, anInvalidLibraryOpenedWithoutAskingIsUsableAsItIs) {
    useLibrary(oneRed + named("a", oneRed) + named("a", oneRed));
    // With ask false, a duplicate name gives true and no question. The named images are still
    // dropped while the library's default image stays.
    EXPECT_TRUE(table.openFile(false));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(table.count(), 0u);
    EXPECT_FALSE(table.defaultImage().isBuiltIn());
}

TEST_F(imageLibrary, aLibraryIsOpenedOnceUntilClosed) {
    useLibrary(oneRed + named("a", oneRed));
    ASSERT_TRUE(table.openFile(true));
    // A second openFile while the file is open throws instead of reopening.
    EXPECT_EQ(test::thrownText([&] { table.openFile(true); }), "file already open in gbitmapHashtable::openFile()");
    // closeFile drops the named images but keeps the default image read from the file. Reopening
    // reads the named ones again.
    table.closeFile();
    EXPECT_EQ(table.count(), 0u);
    EXPECT_FALSE(table.defaultImage().isBuiltIn()) << "the default image stays";
    EXPECT_TRUE(table.openFile(true));
    EXPECT_EQ(table.count(), 1u);
}

TEST_F(imageLibrary, aDataSizeBeyondTheFileIsCaughtBeforeAnythingIsRead) {
    // The announced size 0xFFFFFFF0 is far beyond the two bytes that follow. The check reports
    // dataCut for image a instead of trying to read that much.
    useLibrary(oneRed + named("a", header(0, 0, 100, 100, 0xFFFFFFF0u) + bytes({5, 99})));
    // Ok is the only scripted answer, so openFile returns true as in the invalid-library cases.
    ui.answers = {gmessageAnswer::Ok};
    EXPECT_TRUE(table.openFile(true));
    EXPECT_EQ(table.lastCheck().fault, glibraryFault::dataCut);
    EXPECT_EQ(table.lastCheck().name, "a");
}

TEST(defaultImage, isATwentyFourByTwentyFivePictureWithTransparentCorners) {
    const gdecodedImage& picture = builtInDefaultPicture();
    EXPECT_EQ(picture.width(), 24);
    EXPECT_EQ(picture.height(), 25);
    EXPECT_EQ(picture.pixel(0, 0), gdecodedImage::transparent);
    EXPECT_EQ(picture.pixel(23, 24), gdecodedImage::transparent);
    // Palette index 34 is the red of paletteColour(34) in the imagePalette test.
    EXPECT_EQ(picture.pixel(2, 10), 1) << "the page's outline";
    EXPECT_EQ(picture.pixel(11, 14), 34) << "the red cross";
}

}  // namespace
}  // namespace korval
