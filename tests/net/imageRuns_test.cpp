// The run-length encoding of image pixels: every rule of decoding, the decoded
// bitmaps with their padding, and the encoding written back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/thrownText.h"
#include "net/imagePalette.h"
#include "net/imageRuns.h"
#include "net/libraryBytes.h"

namespace korval {
namespace {

using test::bytes;

// The helper wraps the string as a byte span. Width and height pass straight through, so negative
// or oversize sizes reach the decoder.
gdecodeResult decode(const std::string& data, int32_t width, int32_t height, gdecodedImage& image) {
    return decodeImageRuns({reinterpret_cast<const uint8_t*>(data.data()), data.size()}, width, height, image);
}

std::vector<uint8_t> vectorOf(const std::string& data) { return {data.begin(), data.end()}; }

// Data is pairs of a value byte and a count byte, where count n means n + 1 pixels, so {5, 255} is
// 256 pixels. Values 0 to 215 are palette indices and 255 is transparent, while 216 to 254 are
// invalid. A run must end within its row, the data must end exactly at the last pixel, and a width
// below 0 or height above 32767 is a bad size.
TEST(imageRuns, decodingFollowsEveryRuleOfTheEncoding) {
    const struct {
        const char* what;
        int32_t width, height;
        std::string data;
        gdecodeResult expected;
    } cases[] = {
        {"a run of 256 fills a row of 256", 256, 1, bytes({5, 255}), gdecodeResult::decoded},
        {"runs stop at each row's end", 2, 2, bytes({5, 1, 6, 0, 255, 0}), gdecodeResult::decoded},
        {"palette index 215 and transparent 255 are values", 2, 1, bytes({215, 0, 255, 0}), gdecodeResult::decoded},
        {"an empty image has no data", 0, 0, "", gdecodeResult::decoded},
        {"rows of width 0 have no runs", 0, 3, "", gdecodeResult::decoded},
        {"a run of 2 with 1 pixel left in the row", 3, 1, bytes({5, 1, 5, 1}), gdecodeResult::runPastRow},
        {"a run never crosses into the next row", 2, 2, bytes({5, 2, 5, 0}), gdecodeResult::runPastRow},
        {"one byte after the last pixel", 1, 1, bytes({5, 0, 0}), gdecodeResult::bytesLeftOver},
        {"a run after the last pixel", 1, 1, bytes({5, 0, 5, 0}), gdecodeResult::bytesLeftOver},
        {"data for an image of width 0", 0, 1, bytes({5, 0}), gdecodeResult::bytesLeftOver},
        {"no data at all", 1, 1, "", gdecodeResult::missingBytes},
        {"data that ends a pixel short", 2, 1, bytes({5, 0}), gdecodeResult::missingBytes},
        {"a value byte without its count", 2, 1, bytes({5, 0, 6}), gdecodeResult::missingBytes},
        {"value 216", 1, 1, bytes({216, 0}), gdecodeResult::invalidValue},
        {"value 254", 1, 1, bytes({254, 0}), gdecodeResult::invalidValue},
        {"a negative width", -1, 1, "", gdecodeResult::badSize},
        {"a height above 32767", 1, 32768, "", gdecodeResult::badSize},
    };
    for (const auto& c : cases) {
        gdecodedImage image;
        EXPECT_EQ(decode(c.data, c.width, c.height, image), c.expected) << c.what;
    }
}

TEST(imageRuns, anImageOfWidthThreeHasColourRowsOfFourBytesAndMaskRowsOfTwo) {
    gdecodedImage image;
    // Row 0 is 34, transparent, 5. In row 1, count byte 2 makes three transparent pixels.
    ASSERT_EQ(decode(bytes({34, 0, 255, 0, 5, 0, 255, 2}), 3, 2, image), gdecodeResult::decoded);
    // A colour row holds one byte per pixel rounded up to a multiple of four bytes, so width 3
    // becomes 4.
    EXPECT_EQ(image.colourStride(), 4u);
    EXPECT_EQ(image.maskStride(), 2u);
    // Transparent pixels hold index 0; padding is 0 in both bitmaps.
    EXPECT_EQ(image.colourBits(), vectorOf(bytes({34, 0, 5, 0, 0, 0, 0, 0})));
    // The mask sets a bit for each transparent pixel, leftmost pixel in the high bit. Row 0 sets
    // only pixel 1 (0b01000000), row 1 sets all three (0b11100000), and each row is padded to two
    // bytes.
    EXPECT_EQ(image.maskBits(), vectorOf(bytes({0b01000000, 0, 0b11100000, 0})));
    EXPECT_EQ(image.pixel(1, 0), gdecodedImage::transparent);
    EXPECT_EQ(image.pixel(2, 0), 5);
}

TEST(imageRuns, maskRowsArePaddedToSixteenPixels) {
    const struct {
        int32_t width;
        uint32_t colourStride, maskStride;
    } cases[] = {{1, 4, 2}, {4, 4, 2}, {16, 16, 2}, {17, 20, 4}, {256, 256, 32}};
    for (const auto& c : cases) {
        gdecodedImage image(c.width, 1);
        EXPECT_EQ(image.colourStride(), c.colourStride) << c.width;
        EXPECT_EQ(image.maskStride(), c.maskStride) << c.width;
        EXPECT_EQ(image.maskBits().size(), c.maskStride) << c.width;
    }
}

TEST(imageRuns, aFailedDecodingLeavesThePictureAsItWas) {
    gdecodedImage image;
    ASSERT_EQ(decode(bytes({7, 1}), 2, 1, image), gdecodeResult::decoded);
    // The failed second decode leaves the 2×1 picture of 7s from the first one.
    EXPECT_EQ(decode(bytes({7, 1, 0}), 2, 1, image), gdecodeResult::bytesLeftOver);
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.pixel(1, 0), 7);
}

// Encoding merges equal neighbours, caps a run at 256 (count byte 255) and starts a new run at
// each row. A row of 300 becomes runs of 256 and 44, and transparent pixels go out as value 255.
TEST(imageRuns, encodingWritesTheLongestRunsWithinEachRow) {
    const struct {
        const char* what;
        int32_t width, height;
        std::string data, encoded;
    } cases[] = {
        {"equal neighbouring runs are merged", 3, 1, bytes({5, 0, 5, 1}), bytes({5, 2})},
        {"a row of 300 is a run of 256 and one of 44", 300, 1, bytes({9, 255, 9, 43}), bytes({9, 255, 9, 43})},
        {"runs end with their row", 2, 2, bytes({255, 1, 255, 1}), bytes({255, 1, 255, 1})},
        {"transparent pixels are 255", 2, 1, bytes({255, 0, 3, 0}), bytes({255, 0, 3, 0})},
    };
    for (const auto& c : cases) {
        gdecodedImage image;
        ASSERT_EQ(decode(c.data, c.width, c.height, image), gdecodeResult::decoded) << c.what;
        EXPECT_EQ(encodeImageRuns(image), vectorOf(c.encoded)) << c.what;
    }
}

TEST(imageRuns, picturesRefuseValuesThatAreNoColour) {
    gdecodedImage image(2, 2);
    // The single-pixel setter fails with the message of setPixels.
    EXPECT_EQ(test::thrownText([&] { image.setPixel(0, 0, 216); }), "invalid value in gdecodedImage::setPixels()");
    // A run of 2 from x = 1 would reach x = 2 in a row of width 2.
    EXPECT_EQ(test::thrownText([&] { image.setPixels(1, 0, 2, 5); }), "pixel out of range in gdecodedImage::setPixels()");
    EXPECT_EQ(test::thrownText([&] { gdecodedImage(-1, 1); }), "size out of range in gdecodedImage::gdecodedImage()");
}

TEST(imagePalette, holdsEachColourOfTheCubeOnceInItsFixedOrder) {
    EXPECT_EQ(paletteColour(0), (gpaletteColour{0x00, 0x00, 0x00}));
    EXPECT_EQ(paletteColour(34), (gpaletteColour{0xFF, 0x00, 0x00}));
    EXPECT_EQ(paletteColour(60), (gpaletteColour{0x00, 0x33, 0x66}));
    EXPECT_EQ(paletteColour(215), (gpaletteColour{0x66, 0x33, 0x99}));
    for (int i = 0; i < paletteSize; ++i) {
        gpaletteColour c = paletteColour(uint8_t(i));
        // Every channel is a multiple of 0x33. Each entry must also come back as its own nearest
        // index.
        EXPECT_EQ(c.red % 0x33 + c.green % 0x33 + c.blue % 0x33, 0) << i;
        EXPECT_EQ(nearestPaletteIndex(c.red, c.green, c.blue), i) << "each colour is its own nearest";
    }
    // Index 216 is the first one out of range, after entry 215.
    EXPECT_EQ(test::thrownText([&] { paletteColour(216); }), "index out of range in paletteColour()");
}

TEST(imagePalette, anyColourIsShownAsItsNearestEntry) {
    // 0x34, 0x00 and 0xFE round to 33, 00 and FF per channel, which is entry 173.
    EXPECT_EQ(nearestPaletteIndex(0x34, 0x00, 0xFE), 173);  // 3300FF
    EXPECT_EQ(nearestPaletteIndex(0x19, 0x19, 0x19), 0);    // just below half way to 33
    EXPECT_EQ(nearestPaletteIndex(0x1A, 0x1A, 0x1A), 1);
    // 0xF0 rounds up to 0xFF in each channel, giving entry 5.
    EXPECT_EQ(nearestPaletteIndex(0xF0, 0xF0, 0xF0), 5);
}

}  // namespace
}  // namespace korval
