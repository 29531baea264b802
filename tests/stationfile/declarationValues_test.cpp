// Declaration values shared by the keyword receivers of every layer: a name (one
// field that is not empty) and a real number, each accepted once.
#include "stationfile/declarationValues.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace korval {
namespace {

// Builds the gstr from a std::string_view that carries the string's length, so every byte of a
// case value reaches the receiver.
gstr text(const std::string& bytes) { return gstr(std::string_view(bytes)); }

// One value as it follows the keyword on a line, with the result a receiver must return for it.
struct valueCase {
    std::string value;
    greceiveResult result;
};

TEST(declarationValues, nameOnceTakesOneFieldThatIsNotEmpty) {
    // Quotes around a name are accepted, but an empty quoted field is refused, and any comma makes
    // a second field, even with nothing after it as in "A,".
    const valueCase cases[] = {
        {"PUMP", greceiveResult::accepted},     {"\"Site B\"", greceiveResult::accepted},
        {"", greceiveResult::badValue},         {"\"\"", greceiveResult::badValue},
        {"A, B", greceiveResult::badValue},     {"A,", greceiveResult::badValue},
    };
    for (const valueCase& c : cases) {
        // A fresh, null gstr for each case, so the null check below sees only what this one call
        // stored.
        gstr name;
        EXPECT_EQ(nameOnce(text(c.value), name), c.result) << c.value;
        EXPECT_EQ(name.isNull(), c.result != greceiveResult::accepted) << "a refused line leaves the name unset";
    }
    gstr name;
    ASSERT_EQ(nameOnce(text("Site B"), name), greceiveResult::accepted);
    EXPECT_EQ(name, "Site B");
    // A second declaration is refused as twice, and the name taken first stays: "Other" must not
    // replace "Site B".
    EXPECT_EQ(nameOnce(text("Other"), name), greceiveResult::twice);
    EXPECT_EQ(name, "Site B");
}

TEST(declarationValues, realOnceTakesOneRealNumber) {
    const valueCase cases[] = {
        {"0.5", greceiveResult::accepted}, {"-40", greceiveResult::accepted}, {"1e3", greceiveResult::accepted},
        {"half", greceiveResult::badValue}, {"1, 2", greceiveResult::badValue}, {"", greceiveResult::badValue},
    };
    for (const valueCase& c : cases) {
        // An empty optional for each case, so has_value afterwards tells whether this call stored
        // a number.
        std::optional<double> number;
        EXPECT_EQ(realOnce(text(c.value), number), c.result) << c.value;
        EXPECT_EQ(number.has_value(), c.result == greceiveResult::accepted) << c.value;
    }
    std::optional<double> number;
    ASSERT_EQ(realOnce(text("0.1"), number), greceiveResult::accepted);
    // Once a number is held, a second one is refused and the stored 0.1 is kept, as the next line
    // checks.
    EXPECT_EQ(realOnce(text("2"), number), greceiveResult::twice);
    EXPECT_EQ(*number, 0.1);
}

}  // namespace
}  // namespace korval
