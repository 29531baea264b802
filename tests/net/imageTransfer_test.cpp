// The image block of the state transfer: its bytes, the round trip from a
// station's library to a remote computer's table, and the malformed blocks that
// end a connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/bitmapHashtable.h"
#include "net/libraryBytes.h"
#include "net/memoryStream.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using test::bytes;
using test::header;
using test::image;
using test::named;

// The fsocketError thrown by f, or 0.
template <class F>
int thrownSocketError(F&& f) {
    // Only fsocketError is caught; any other exception passes through to the test. A call that
    // does not throw gives 0.
    try {
        f();
    } catch (fsocketError error) {
        return error;
    }
    return 0;
}

std::string wire(const fmemoryStream& stream) { return {stream.bytes().begin(), stream.bytes().end()}; }

fmemoryStream streamOf(const std::string& text) { return fmemoryStream({text.begin(), text.end()}); }

std::string longs(std::initializer_list<int32_t> values) {
    std::string text;
    for (int32_t value : values) {
        // Each value goes out as four bytes, most significant first, like writeLong.
        for (int shift = 24; shift >= 0; shift -= 8) text.push_back(char(uint32_t(value) >> shift & 0xFF));
    }
    return text;
}

// nullName is the null string's header, which names the default image record.
const std::string nullName = bytes({0xFF, 0xFF, 0xFF, 0xFF});
// The check half is 0x55 followed by 0x55 ^ length, with the length in the last byte. The helper
// therefore only suits names shorter than 256 bytes.
std::string nameOf(const std::string& name) { return bytes({0x55, 0x55 ^ int(name.size()), 0, int(name.size())}) + name; }

// A record as the wire carries it.
std::string record(const std::string& name, std::initializer_list<int32_t> rectangle, const std::string& data) {
    // 0x27 starts each record, followed by the name, four rectangle longs, the data size and the
    // data.
    return bytes({0x27}) + name + longs(rectangle) + longs({int32_t(data.size())}) + data;
}

class imageTransfer : public ::testing::Test {
protected:
    imageTransfer()
        : settings(test::freshFolder("settings") / "machine.settings"), station(settings, ui), remote(settings, ui) {}

    void openLibrary(const std::string& content) {
        settings.writeText("Settings", "ImageLib", test::writeFile("library.korval-images", content).string());
        // ask is false, so no question comes up even for an invalid library.
        ASSERT_TRUE(station.openFile(false));
    }

    test::scriptedOperator ui;
    gsettingsStore settings;
    gbitmapHashtable station;
    gbitmapHashtable remote;
};

TEST_F(imageTransfer, theBlockCarriesEachImageEncodedAfreshFromItsPicture) {
    // The library's runs {5,0,5,0} travel as the one longest run {5,1}.
    openLibrary(header(1, 2, 1, 1, 2) + bytes({34, 0}) + named("a", image(2, 1, bytes({5, 0, 5, 0}))));
    fmemoryStream stream;
    station.writeImages(stream);
    // The block is 0x26, the default record with a null name, one record per named image, then
    // 0x28. The default's rectangle {-1, -2, 0, -1} is the library's extent rather than its header
    // numbers.
    EXPECT_EQ(wire(stream), bytes({0x26}) + record(nullName, {-1, -2, 0, -1}, bytes({34, 0})) +
                                record(nameOf("a"), {0, 0, 2, 1}, bytes({5, 1})) + bytes({0x28}));
    // transferItemCount counts the default image along with the named ones.
    EXPECT_EQ(station.transferItemCount(), 2u);
}

TEST_F(imageTransfer, aRemoteTableReceivesTheStationsImagesButNotTheLocalOnes) {
    openLibrary(image(2, 2, bytes({34, 1, 255, 0, 30, 0})) + named("pump", image(3, 1, bytes({5, 0, 255, 1}))) +
                named("secret", image(1, 1, bytes({0, 0}))));
    // setLocalOnly keeps secret out of the block, so only the default and pump travel.
    station.find("secret")->setLocalOnly(true);
    EXPECT_EQ(station.transferItemCount(), 2u);
    fmemoryStream stream;
    station.writeImages(stream);
    remote.readImages(stream);
    // readImages consumes exactly the block writeImages wrote.
    EXPECT_EQ(stream.remaining(), 0u);

    EXPECT_EQ(remote.count(), 1u);
    EXPECT_EQ(remote.find("secret"), nullptr);
    gbitmap* pump = remote.find("pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->rectangle(), (grectangle{0, 0, 3, 1}));
    EXPECT_EQ(remote.picture(*pump).colourBits(), station.picture(*station.find("pump")).colourBits());
    EXPECT_EQ(remote.picture(*pump).maskBits(), station.picture(*station.find("pump")).maskBits());
    EXPECT_FALSE(remote.defaultImage().isBuiltIn());
    // The default data {34, 1, 255, 0, 30, 0} decodes to two 34s in row 0 and then transparent, 30
    // in row 1.
    EXPECT_EQ(remote.picture(remote.defaultImage()).pixel(0, 1), gdecodedImage::transparent);
    EXPECT_EQ(remote.picture(remote.defaultImage()).pixel(1, 1), 30);
}

TEST_F(imageTransfer, theBuiltInDefaultImageTravelsLikeAnyOther) {
    // No ImageLib setting is written, so the station holds only its built-in default.
    ASSERT_TRUE(station.openFile(false));
    fmemoryStream stream;
    station.writeImages(stream);
    remote.readImages(stream);
    EXPECT_EQ(remote.picture(remote.defaultImage()).colourBits(), station.picture(station.defaultImage()).colourBits());
    EXPECT_EQ(remote.picture(remote.defaultImage()).maskBits(), station.picture(station.defaultImage()).maskBits());
}

TEST_F(imageTransfer, anUndecodableImageTravelsWithoutDataAndIsDrawnEmptyRemotely) {
    openLibrary(image(1, 1, bytes({34, 0})) + named("broken", image(4, 2, bytes({216, 0}))));
    fmemoryStream stream;
    station.writeImages(stream);
    // Value 216 cannot be decoded, so broken travels with its rectangle and a data size of 0.
    EXPECT_NE(wire(stream).find(record(nameOf("broken"), {0, 0, 4, 2}, "")), std::string::npos);
    remote.readImages(stream);
    EXPECT_TRUE(remote.picture(*remote.find("broken")).isEmpty());
    EXPECT_EQ(remote.find("broken")->dataPosition(), gbitmap::undecodablePosition);
}

TEST_F(imageTransfer, readingReplacesTheWholeTable) {
    const std::string defaultRecord = record(nullName, {0, 0, 1, 1}, bytes({34, 0}));
    fmemoryStream first = streamOf(bytes({0x26}) + defaultRecord + record(nameOf("a"), {0, 0, 1, 1}, bytes({5, 0})) +
                                   bytes({0x28}));
    // Each readImages replaces what an earlier block put in the table.
    remote.readImages(first);
    ASSERT_NE(remote.find("a"), nullptr);

    fmemoryStream second = streamOf(bytes({0x26}) + defaultRecord + record(nameOf("b"), {0, 0, 1, 1}, bytes({5, 0})) +
                                    bytes({0x28}));
    remote.readImages(second);
    EXPECT_EQ(remote.find("a"), nullptr);
    EXPECT_NE(remote.find("b"), nullptr);

    // 0x26 followed directly by 0x28 is a block with no records.
    fmemoryStream empty = streamOf(bytes({0x26, 0x28}));
    remote.readImages(empty);
    EXPECT_EQ(remote.count(), 0u);
    EXPECT_TRUE(remote.defaultImage().isBuiltIn()) << "a block without records leaves the built-in default image";
}

TEST_F(imageTransfer, aRecordWhoseDataBreaksARuleIsKeptAndDrawnEmpty) {
    fmemoryStream stream = streamOf(bytes({0x26}) + record(nullName, {0, 0, 1, 1}, bytes({34, 0})) +
                                    record(nameOf("x"), {0, 0, 1, 1}, bytes({216, 0})) +
                                    record(nameOf("y"), {0, 0, 1, 1}, bytes({33, 0})) + bytes({0x28}));
    // An invalid value such as 216 keeps record x with an empty picture, and y still decodes.
    // Leftover bytes, in contrast, make the whole block bad data in the next test.
    remote.readImages(stream);
    EXPECT_TRUE(remote.picture(*remote.find("x")).isEmpty());
    EXPECT_EQ(remote.picture(*remote.find("y")).pixel(0, 0), 33);
}

TEST_F(imageTransfer, aMalformedBlockIsBadData) {
    const std::string defaultRecord = record(nullName, {0, 0, 1, 1}, bytes({34, 0}));
    // Bad framing, a check-half mismatch, data the rectangle cannot use, a width out of range, a
    // size of -1 (0xFFFFFFFF) and a second record with an empty or null name are all bad data.
    const struct {
        const char* what;
        std::string block;
    } cases[] = {
        {"a block that does not start with 0x26", defaultRecord + bytes({0x28})},
        {"an unknown code inside the block", bytes({0x26}) + defaultRecord + bytes({0x29})},
        {"a name whose check half does not match", bytes({0x26, 0x27, 0x12, 0x34, 0, 1}) + "a"},
        {"more data than the rectangle can use", bytes({0x26}) + record(nullName, {0, 0, 1, 1}, bytes({34, 0, 34}))},
        {"data for a rectangle of negative width", bytes({0x26}) + record(nullName, {0, 0, -1, 1}, bytes({34, 0}))},
        {"data for a rectangle wider than any image", bytes({0x26}) + record(nullName, {0, 0, 40000, 1}, bytes({34, 0}))},
        {"a size near four gigabytes", bytes({0x26, 0x27}) + nullName + longs({0, 0, 1, 1, -1})},
        {"an empty name after the default image", bytes({0x26}) + defaultRecord + record(nameOf(""), {0, 0, 1, 1}, bytes({5, 0}))},
        {"a null name after the default image", bytes({0x26}) + defaultRecord + record(nullName, {0, 0, 1, 1}, bytes({5, 0}))},
    };
    for (const auto& c : cases) {
        fmemoryStream stream = streamOf(c.block);
        // The exact error matters: the check-half case also ends the stream early, yet it must
        // report fsocketBadData rather than fsocketLost.
        EXPECT_EQ(thrownSocketError([&] { remote.readImages(stream); }), fsocketBadData) << c.what;
    }
}

TEST_F(imageTransfer, aBlockCutShortEndsAsALostConnectionWithoutReservingWhatItAnnounced) {
    // 2 x 32767 x 32767 bytes announced, 2 sent: read in blocks, never reserved whole.
    fmemoryStream stream = streamOf(bytes({0x26, 0x27}) + nullName + longs({0, 0, 32767, 32767, 2 * 32767 * 32767}) +
                                    bytes({34, 0}));
    // With the size accepted, only the missing bytes end the read, as fsocketLost.
    EXPECT_EQ(thrownSocketError([&] { remote.readImages(stream); }), fsocketLost);
}

}  // namespace
}  // namespace korval
