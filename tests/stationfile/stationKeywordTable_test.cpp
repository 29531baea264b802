// The station keyword table: fixed ids, lookup in any letter case, and the names
// that must not be found.
#include "stationfile/stationKeywordTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace korval {
namespace {

// Applies ::toupper or ::tolower to each byte; the cast to unsigned char keeps bytes above 0x7f
// from reaching them as negative values, which the C character functions do not accept.
std::string withCase(const char* name, int (*change)(int)) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(change(static_cast<unsigned char>(c)));
    return out;
}

TEST(stationKeywordTable, theDeclarationKeywordsHaveTheirFixedIds) {
    // The ids are fixed numbers, so any change that moves a keyword in the table fails here; "BIG
    // ENDIAN" with its blank is one keyword.
    const std::pair<const char*, int32_t> cases[] = {
        {"END", 87},      {"end", 87},      {"End", 87},       {"MASK", 148},   {"TITLE", 309},
        {"PARAMETER", 191}, {"PROGRAM", 210}, {"REGISTER", 217}, {"DRIVER", 82}, {"PORT", 203},
        {"BIG ENDIAN", 25}, {"0", 0},       {"YES", 335},      {"RECTANGLE", 212}, {"RANGE", 213},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(lookupStationKeyword(name), id) << name;
}

TEST(stationKeywordTable, everyNameFindsItsOwnIdInUpperAndLowerCase) {
    // Walks every id from 0 to stationKeywordCount - 1: each must have a name, and looking that
    // name up in either case must give the same id back.
    for (int32_t id = 0; id < stationKeywordCount; ++id) {
        const char* name = stationKeywordName(id);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(lookupStationKeyword(withCase(name, ::toupper)), id) << name;
        EXPECT_EQ(lookupStationKeyword(withCase(name, ::tolower)), id) << name;
    }
}

TEST(stationKeywordTable, nearMissesAreNotKeywords) {
    // Bytes next to the letters and bytes above 0x7f are not letters and do not fold.
    for (const char* name : {"", "EN", "ENDS", "BIG", "BIG_ENDIAN", "BIG  ENDIAN", " END", "END\n", "SEARCH-STRING",
                             "\xc5ND", "\xe5nd", "EN\xc4", "@ND", "`nd", "{nd", "BIG ENDIAN\x80"}) {
        EXPECT_EQ(lookupStationKeyword(name), -1) << '"' << name << '"';
    }
    // A string_view of length 4 carries a trailing NUL; lookup goes by the full length, so "END"
    // followed by NUL must not match.
    EXPECT_EQ(lookupStationKeyword(std::string_view("END\0", 4)), -1);
}

TEST(stationKeywordTable, namesAreGivenOnlyForValidIds) {
    EXPECT_STREQ(stationKeywordName(kwEND), "END");
    EXPECT_STREQ(stationKeywordName(kwSEARCH_STRING_SPACED), "SEARCH STRING");
    // Ids just outside 0 to stationKeywordCount - 1 on both sides give nullptr.
    EXPECT_EQ(stationKeywordName(-1), nullptr);
    EXPECT_EQ(stationKeywordName(stationKeywordCount), nullptr);
}

}  // namespace
}  // namespace korval
