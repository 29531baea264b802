// Tests of fillMessage: numbered places filled with their arguments, and every other
// use of the marker left as written.
#include "foundation/messageText.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

// ^n is replaced by the n-th argument, counting from 1. A number may appear more than once and in
// any order.
TEST(fillMessage, putsEachArgumentInItsNumberedPlace) {
    EXPECT_EQ(fillMessage("^1 ouvert", {"COM1"}).view(), "COM1 ouvert");
    EXPECT_EQ(fillMessage("^1 n'as pas pu \xEAtre ouvert sur ^2", {"Port A", "/dev/ttyS0"}).view(),
              "Port A n'as pas pu \xEAtre ouvert sur /dev/ttyS0");
    EXPECT_EQ(fillMessage("^2 puis ^1 puis ^2", {"a", "b"}).view(), "b puis a puis b");
}

// The third argument sets the marker, and any other marker character is copied unchanged.
TEST(fillMessage, usesTheMarkerItIsGiven) {
    EXPECT_EQ(fillMessage("Le fichier %1 est utilis\xE9.", {"x.stn"}, '%').view(), "Le fichier x.stn est utilis\xE9.");
    EXPECT_EQ(fillMessage("^1 et %1", {"a"}, '%').view(), "^1 et a");
}

// A marker followed by a number with no argument, by 0, by a letter, or by nothing is left as
// written. In "^^1" the first ^ is followed by a marker, so it stays, and the following ^1 is
// filled.
TEST(fillMessage, leavesAMarkerWithoutAnArgumentAsWritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"^3 absent", "^3 absent"},  // only two arguments
        {"^0", "^0"},
        {"^a", "^a"},
        {"fin ^", "fin ^"},
        {"^^1", "^x"},
    };
    for (const auto& [pattern, expected] : cases) {
        EXPECT_EQ(fillMessage(pattern, {"x", "y"}).view(), expected) << pattern;
    }
}

// Replacement text is not scanned again, so a marker inside an argument stays literal.
TEST(fillMessage, doesNotExpandMarkersInsideArguments) {
    EXPECT_EQ(fillMessage("^1", {"^2"}).view(), "^2");
}

// An empty pattern with no arguments gives an empty, non-null string.
TEST(fillMessage, givesAnEmptyStringNotANullOne) {
    gstr filled = fillMessage("", {});
    EXPECT_FALSE(filled.isNull());
    EXPECT_EQ(filled.length(), 0u);
}

}  // namespace
}  // namespace korval
