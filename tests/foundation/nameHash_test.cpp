// Known answers of the two name hashes (worked out from their definitions), and the
// equality that goes with each.
#include "foundation/nameHash.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

struct HashCase {
    std::string_view name;
    uint32_t hash;
};

TEST(hashName, matchesKnownValues) {
    const HashCase cases[] = {
        {"", 0x0AAAAAAAu},
        {"A", 0x55555500u},
        {"AB", 0xAAAAA048u},
        {"\xE9", 0xAAAAAAA8u},  // the byte is sign-extended before the exclusive or
    };
    for (const HashCase& c : cases) EXPECT_EQ(hashName(c.name), c.hash) << c.name;
}

TEST(hashNameNoCase, matchesKnownValuesAndIgnoresCase) {
    const HashCase cases[] = {
        {"", 0xAAAAAAAAu},
        {"a", 0x55555514u},
        {"A", 0x55555514u},
        {"end", 0x555448D1u},
        {"END", 0x555448D1u},
        {"eNd", 0x555448D1u},
    };
    for (const HashCase& c : cases) EXPECT_EQ(hashNameNoCase(c.name), c.hash) << c.name;
}

TEST(nameHashPolicies, pairEachHashWithItsEquality) {
    const auto& exact = gnameHashPolicy::instance;
    const auto& anyCase = gnameHashPolicyNoCase::instance;
    EXPECT_FALSE(exact.equal(gstr("Pump"), gstr("PUMP")));
    EXPECT_NE(exact.hash(gstr("Pump")), exact.hash(gstr("PUMP")));
    EXPECT_TRUE(anyCase.equal(gstr("Pump"), gstr("PUMP")));
    EXPECT_EQ(anyCase.hash(gstr("Pump")), anyCase.hash(gstr("PUMP")));
    EXPECT_FALSE(anyCase.equal(gstr("Pump"), gstr("Pumps")));
}

}  // namespace
}  // namespace korval
