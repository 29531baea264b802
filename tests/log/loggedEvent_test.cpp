// Logged events: colour letters and the event record that carries an event to
// remote computers.
#include <gtest/gtest.h>

#include <vector>

#include "log/loggedEvent.h"
#include "net/memoryStream.h"

namespace korval {
namespace {

// Types 0 to 13 each have one letter in this string; -1, 14 and 255 all get 'N'.
TEST(colourLetter, eachTypeHasItsLetterAndOthersAreNeutral) {
    std::string letters;
    for (int32_t type = 0; type <= 13; ++type) letters += colourLetter(type);
    EXPECT_EQ(letters, "NRGYNRGBRGBCMY");
    EXPECT_EQ(colourLetter(-1), 'N');
    EXPECT_EQ(colourLetter(14), 'N');
    EXPECT_EQ(colourLetter(255), 'N');
}

// The date and time fields run month, day, year, hour, minute, second, as the byte layout below
// shows.
const gloggedEvent alarm{{3, 15, 2025, 14, 2, 3}, 11, gorigin::relayed, "Redresseur en défaut"};

// The record begins with a code byte that the test reads with readByte before readEventRecord. A
// remaining count of 0 shows nothing follows the record.
TEST(eventRecord, roundTripsForPeersThatKnowEveryType) {
    fmemoryStream stream;
    stream.setProtocolVersion(fullEventTypesVersion);
    writeEventRecord(stream, alarm);
    EXPECT_EQ(readByte(stream), eventRecordCode);
    EXPECT_EQ(readEventRecord(stream), alarm);
    EXPECT_EQ(stream.remaining(), 0u);
}

// Numbers go out as four big-endian bytes: 2025 is 0x07E9. The local origin is written as 0.
TEST(eventRecord, isLaidOutByteForByte) {
    fmemoryStream stream;
    stream.setProtocolVersion(fullEventTypesVersion);
    writeEventRecord(stream, {{3, 15, 2025, 14, 2, 3}, 5, gorigin::local, "ok"});
    const std::vector<uint8_t> expected = {
        0x0C, 5, 0,                                       // code, type, origin
        0, 0, 0, 3, 0, 0, 0, 15, 0, 0, 0x07, 0xE9,        // month, day, year
        0, 0, 0, 14, 0, 0, 0, 2, 0, 0, 0, 3,              // hour, minute, second
        0x55, 0x57, 0, 2, 'o', 'k',                       // string header: length ^ 0x5555, length
    };
    EXPECT_EQ(stream.bytes(), expected);
}

// A peer one version below fullEventTypesVersion receives each of the 14 types mapped onto one of
// four old ones, as listed in reduced.
TEST(eventRecord, olderPeersReceiveTheFourOldTypes) {
    const int32_t reduced[14] = {0, 0, 0, 0, 0, 1, 2, 0, 1, 2, 0, 0, 0, 3};
    for (int32_t type = 0; type < 14; ++type) {
        fmemoryStream stream;
        stream.setProtocolVersion(fullEventTypesVersion - 1);
        gloggedEvent event = alarm;
        event.type = type;
        writeEventRecord(stream, event);
        readByte(stream);
        EXPECT_EQ(readEventRecord(stream).type, reduced[type]) << "type " << type;
    }
}

// Each cut keeps the first cut bytes, from the code byte alone up to one byte short of the record.
// Reading the rest must throw fsocketError rather than return a partial event.
TEST(eventRecord, aTruncatedRecordIsALostPeer) {
    fmemoryStream out;
    out.setProtocolVersion(fullEventTypesVersion);
    writeEventRecord(out, alarm);
    for (size_t cut : {size_t{1}, size_t{3}, size_t{10}, out.bytes().size() - 1}) {
        fmemoryStream in(std::vector<uint8_t>(out.bytes().begin(), out.bytes().begin() + static_cast<long>(cut)));
        readByte(in);
        EXPECT_THROW(readEventRecord(in), fsocketError) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace korval
