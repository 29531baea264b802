// The parameter forms of a RERoz command: how far a request's characters follow
// them, which is what the "PRM%02d" answer reports.
#include <gtest/gtest.h>

#include "station/rerozParameters.h"

namespace korval {
namespace {

// matched counts whole forms taken from the start of the request, and whole means every form
// matched with no character left over. For example, 07aG stops at G inside the hex form, so only
// DIGITS counts; 123 fills DIGITS 2 but leaves 3 over.
TEST(rerozParameters, matchAsFarAsEachFormTakesItsCharacters) {
    const struct {
        const char* forms;
        const char* request;
        size_t matched;
        bool whole;
    } cases[] = {
        {"DIGITS 2, HEX 2, CHARS 3", "07aF x!", 3, true},
        {"DIGITS 2, HEX 2, CHARS 3", "07aG x!", 1, false},
        {"DIGITS 2, HEX 2, CHARS 3", "07aF x", 2, false},
        {"DIGITS 2", "7", 0, false},
        {"DIGITS 2", "123", 1, false},
        {"TEXT =, REST", "=", 2, true},
        {"TEXT =, REST", "=anything at all", 2, true},
        {"ONE_OF ON OFF, TEXT !", "OFF!", 2, true},
        {"ONE_OF OF OFF, TEXT !", "OFF!", 1, false},
        {"ONE_OF on", "ON", 0, false},
    };
    // ONE_OF tries its words in order without going back. OF is taken from OFF, so TEXT ! then
    // fails on F. Its words also match case-sensitively, so on does not match ON.
    for (const auto& c : cases) {
        grerozParameters parameters;
        ASSERT_TRUE(parameters.read(gstr(c.forms))) << c.forms;
        const gparameterMatch match = parameters.match(c.request);
        EXPECT_EQ(match.matched, c.matched) << c.forms << " / " << c.request;
        EXPECT_EQ(match.whole, c.whole) << c.forms << " / " << c.request;
    }
    // With no forms, only an empty request matches whole.
    EXPECT_TRUE(grerozParameters().match("").whole) << "no forms: the letter alone";
    EXPECT_FALSE(grerozParameters().match("x").whole);
}

// Refused here: a form missing its count or text, a count of 100 or a non-number, extra words,
// REST not in last place, an unknown form, a trailing comma and an empty list.
TEST(rerozParameters, refuseWhatIsNotAForm) {
    for (const char* forms : {"DIGITS", "DIGITS 100", "DIGITS x", "HEX 1 2", "TEXT", "TEXT a b", "ONE_OF", "REST 1",
                              "REST, TEXT a", "WORD 2", "DIGITS 2,", ""}) {
        EXPECT_FALSE(grerozParameters().read(gstr(forms))) << forms;
    }
}

}  // namespace
}  // namespace korval
