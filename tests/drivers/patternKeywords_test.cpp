// Pattern keywords of masks and drivers in a station file: each one parses its
// value in its own variant, and a malformed pattern rejects the file with code 5.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "drivers/driver.h"
#include "drivers/mask.h"
#include "drivers/matchSequence.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

using test::stationFixture;
using enum gloadCode;

// A mask with its required lines, and one more line.
std::string maskWith(const std::string& line) {
    return "MASK M\n  PATTERN2 \"OK\"\n  BUFFER_SIZE 16\n  TIMEOUT 1\n  " + line + "\nEND\n";
}
std::string maskPattern(const std::string& line) { return "MASK M\n  BUFFER_SIZE 16\n  TIMEOUT 1\n  " + line + "\nEND\n"; }
std::string driverWith(const std::string& line) { return "DRIVER D\n  " + line + "\nEND\n"; }

struct keywordCase {
    const char* what;
    std::string text;
    gloadCode code;
    // The line the loader reports; the ok cases expect 0.
    uint32_t line;
};

void PrintTo(const keywordCase& c, std::ostream* out) { *out << c.what; }

class patternKeywords : public stationFixture, public ::testing::WithParamInterface<keywordCase> {};

TEST_P(patternKeywords, loadWithTheirCode) {
    const keywordCase& c = GetParam();
    gloadOutcome outcome = load(c.text);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_EQ(outcome.line, c.line);
}

// PATTERN reads the simple variant, so A{1} is literal and loads, while PATTERN2 reads full and
// rejects a count of one. PATTERN after PATTERN2 is refused as the same keyword twice.
INSTANTIATE_TEST_SUITE_P(
    stationFiles, patternKeywords,
    ::testing::Values(
        keywordCase{"mask PATTERN with simple braces", maskPattern("PATTERN A{1}"), ok, 0},
        keywordCase{"mask PATTERN2 with a count of one", maskPattern("PATTERN2 A{1}"), badValue, 4},
        keywordCase{"mask PATTERN with an open set", maskPattern("PATTERN [0-9"), badValue, 4},
        keywordCase{"mask PATTERN followed by a second field", maskPattern("PATTERN \"A\", B"), badValue, 4},
        keywordCase{"mask PATTERN2 with an unquoted count and comma", maskPattern("PATTERN2 A{2,3}"), badValue, 4},
        keywordCase{"mask PATTERN with an empty quoted pattern", maskPattern("PATTERN \"\""), badValue, 4},
        keywordCase{"mask ERROR_PATTERN with a star first", maskWith("ERROR_PATTERN *E"), badValue, 5},
        keywordCase{"mask ERROR_PATTERN2 with reversed counts", maskWith("ERROR_PATTERN2 \"E{3,2}\""), badValue, 5},
        keywordCase{"mask PREFIX with an open group", maskWith("PREFIX (\\x02"), badValue, 5},
        keywordCase{"mask SUFFIX with an empty alternative", maskWith("SUFFIX \"\\r|\""), badValue, 5},
        keywordCase{"mask SUFFIX with an open quote", maskWith("SUFFIX \"\\r"), badValue, 5},
        keywordCase{"mask ERROR_PATTERN without a value", maskWith("ERROR_PATTERN"), emptyValue, 5},
        keywordCase{"mask PATTERN after PATTERN2", maskWith("PATTERN OK"), keywordTwice, 5},
        keywordCase{"driver PREFIX with decreasing bounds", driverWith("PREFIX [z-a]"), badValue, 2},
        keywordCase{"driver SUFFIX with a closing parenthesis", driverWith("SUFFIX )"), badValue, 2},
        keywordCase{"driver ERROR_PATTERN with a plus first", driverWith("ERROR_PATTERN +"), badValue, 2},
        keywordCase{"driver ERROR_PATTERN2 with a count of zero to one", driverWith("ERROR_PATTERN2 \"E{0,1}\""), badValue, 2},
        keywordCase{"driver with all its patterns",
                    driverWith("PREFIX \"\\x02\"\n  SUFFIX \"\\r\"\n  ERROR_PATTERN2 \"E#{2}\""), ok, 0}));

class loadedPatterns : public stationFixture {};

TEST_F(loadedPatterns, matchAsTheirVariantReadsThem) {
    // PATTERN's "V{2}" is read as simple, so its braces are literal bytes. The unquoted SUFFIX \r
    // stays a backslash and an r, and ERROR_PATTERN2 E{2} is read as full, meaning EE.
    ASSERT_EQ(load("MASK M\n  PATTERN \"V{2}\"\n  PREFIX \"\\x02\"\n  SUFFIX \\r\n  ERROR_PATTERN2 E{2}\n"
                   "  BUFFER_SIZE 16\n  TIMEOUT 1\nEND\n")
                  .code,
              ok);
    gmask* mask = station->masks().find("M");
    ASSERT_TRUE(mask && mask->pattern() && mask->prefix() && mask->suffix() && mask->errorPattern());
    // Each accessor is dereferenced to get the address of the stored pattern; the assertion above
    // ensured all four are present.
    const gbytePattern* reply[] = {&*mask->prefix(), &*mask->pattern(), &*mask->suffix()};
    EXPECT_TRUE(matchSequence(reply, "\x02V{2}\\r", gmatchStart::anywhere, gmatchLast::lazy).matched())
        << "PATTERN reads braces literally; an unquoted SUFFIX keeps its backslash";
    const gbytePattern* error[] = {&*mask->errorPattern()};
    // The error pattern is anchored at the first byte, as a reply's start would be checked.
    EXPECT_TRUE(matchSequence(error, "EE", gmatchStart::atFirstByte, gmatchLast::lazy).matched());
}

}  // namespace
}  // namespace korval
