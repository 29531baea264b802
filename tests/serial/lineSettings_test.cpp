// Line settings text: what parses to which settings, what is refused, and the
// formatted text reading back to the same settings.
#include <gtest/gtest.h>

#include "serial/lineSettings.h"

namespace korval {
namespace {

// Each text is in the exact form formatLineSettings writes, so one table checks both parsing and
// the round trip back to text.
struct settingsCase {
    const char* text;
    glineSettings settings;
};

TEST(lineSettingsText, parsesEachFieldOfTheText) {
    // The default-constructed entry stands for 19200, 8N1, no flow control. The last entry shows
    // that the text form itself accepts the largest 32-bit speed and 16 data bits.
    const settingsCase cases[] = {
        {"9600, 7E2, XON/XOFF", {9600, 7, gparity::even, 2, gflowControl::xonXoff}},
        {"19200, 8N1, no flow control", {}},
        {"115200, 8O1, RTS/CTS", {115200, 8, gparity::odd, 1, gflowControl::rtsCts}},
        {"300, 5N2, DTR/DSR", {300, 5, gparity::none, 2, gflowControl::dtrDsr}},
        {"4294967295, 16N1, no flow control", {4294967295u, 16, gparity::none, 1, gflowControl::none}},
    };
    for (const settingsCase& c : cases) {
        // Speed 1 and 1 data bits match no case, so any field the parser left unwritten fails the
        // comparison.
        glineSettings parsed{1, 1, gparity::odd, 2, gflowControl::dtrDsr};
        EXPECT_TRUE(parseLineSettings(c.text, parsed)) << c.text;
        EXPECT_EQ(parsed, c.settings) << c.text;
        // Formatting the parsed settings must give back the very characters that were parsed,
        // separators and capitals included.
        EXPECT_EQ(formatLineSettings(parsed), c.text) << "the text reads back as it was";
    }
}

// A refused text must not leave a half-written result. After every failure, the settings must
// still equal their starting values.
TEST(lineSettingsText, refusesAnyDeviationAndLeavesTheSettingsAlone) {
    const char* const malformed[] = {
        "",
        "9600",
        "9600, 0N1, no flow control",    // no data bits
        "9600, 8N3, no flow control",    // three stop bits
        "9600, 8N0, no flow control",
        "9600, 8X1, no flow control",    // unknown parity letter
        "9600, 8n1, no flow control",    // parity letters are capitals
        "9600,8N1, no flow control",     // ", " exactly
        "9600, 8N1,no flow control",
        "9600, 8N1, none",
        "9600, 8N1, no flow control ",   // nothing after the name
        "9600, 8N1, rts/cts",
        " 9600, 8N1, no flow control",
        "-9600, 8N1, no flow control",
        "+9600, 8N1, no flow control",
        "4294967296, 8N1, no flow control",  // past 32 bits
        "9600, 8N12, no flow control",
        "9600, N1, no flow control",
        "9600, 8N1",
        "9600, 8N1, ",
        "9600, 99999999999N1, no flow control",
    };
    for (const char* text : malformed) {
        // These starting values differ from the defaults, so a parser that reset the settings
        // before giving up would also be caught.
        glineSettings settings{1200, 7, gparity::even, 2, gflowControl::rtsCts};
        glineSettings before = settings;
        EXPECT_FALSE(parseLineSettings(text, settings)) << '"' << text << '"';
        EXPECT_EQ(settings, before) << text;
    }
}

TEST(lineSettingsText, defaultSettingsFormatAsTheDefaultText) {
    EXPECT_EQ(formatLineSettings(glineSettings{}), "19200, 8N1, no flow control");
}

// Only settings numbers 1 to 3 map to a terminator. 0, 4 and negative numbers give no bytes at
// all.
TEST(lineTerminator, settingNumbersGiveTheirBytesAndOthersNothing) {
    EXPECT_EQ(lineTermBytes(lineTermFromNumber(1)), "\r");
    EXPECT_EQ(lineTermBytes(lineTermFromNumber(2)), "\n");
    EXPECT_EQ(lineTermBytes(lineTermFromNumber(3)), "\r\n");
    EXPECT_EQ(lineTermBytes(lineTermFromNumber(0)), "");
    EXPECT_EQ(lineTermBytes(lineTermFromNumber(4)), "");
    EXPECT_EQ(lineTermBytes(lineTermFromNumber(-1)), "");
}

}  // namespace
}  // namespace korval
