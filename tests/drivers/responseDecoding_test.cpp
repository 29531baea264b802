// Cutting fields out of a recognised response, and the activity of responses
// that decides whether their fields show values.
#include "drivers/responseDecoding.h"

#include <gtest/gtest.h>

#include "drivers/driver.h"
#include "drivers/responseActivity.h"
#include "drivers/patternValue.h"
#include "engineFixture.h"

namespace korval {
namespace {

gbytePattern patternOf(const char* text) {
    std::optional<gbytePattern> pattern;
    EXPECT_EQ(patternOnce(gstr(text), gpatternVariant::full, pattern), greceiveResult::accepted) << text;
    return *pattern;
}

// Each case cuts DATA from OFFSET for LENGTH characters and expects nothing when the cut would
// leave the data. Without a key the offset counts from the first byte, so offset 4 with length 2
// on the five characters of "V12.5" would end at 6 and fails. With a key it counts from just after
// the key: in "H=40,T=21" the key "T=" ends at 7, and offset -2 steps back to 5, so four
// characters give "T=21".
TEST(fieldBytes, cutsTheFieldAfterItsKeyAndOffset) {
    struct cutCase {
        const char* key;  // null: none
        int32_t offset, length;
        const char* data;
        std::optional<std::string_view> expected;
    } cases[] = {
        {nullptr, 0, 0, "V12.5", "V12.5"},       // LENGTH 0: everything
        {nullptr, 1, 0, "V12.5", "12.5"},        // LENGTH 0: the rest after OFFSET
        {nullptr, 1, 2, "V12.5", "12"},
        {nullptr, 3, 2, "V12.5", ".5"},          // ends exactly at the end
        {nullptr, 4, 2, "V12.5", std::nullopt},  // ends after the data
        {nullptr, 5, 0, "V12.5", std::nullopt},  // nothing left
        {nullptr, -1, 2, "V12.5", std::nullopt}, // starts before the data
        {"T=", 0, 2, "H=40,T=21", "21"},
        {"T=", -2, 4, "H=40,T=21", "T=21"},
        {"P=", 0, 2, "H=40,T=21", std::nullopt}, // key not found
    };
    for (const cutCase& c : cases) {
        std::optional<gbytePattern> key;
        // A case without a key builds a field with no key pattern, so its offset counts from the
        // start of the data.
        if (c.key) key = patternOf(c.key);
        test::recordingField field(c.offset, c.length, key);
        EXPECT_EQ(fieldBytes(field, c.data), c.expected) << c.data << " offset " << c.offset << " length " << c.length;
    }
}

// decodeFields gives each field its own cut. The field whose cut fits still decodes "12", while
// the field whose cut runs past the data is failed alone.
TEST(fieldBytes, aFieldOutsideTheDataFailsAloneAndNotAsALostLine) {
    test::recordingField inside(1, 2), outside(4, 2);
    decodeFields({&inside, &outside}, "V12.5");
    EXPECT_EQ(inside.calls.snapshot(), (std::vector<std::string>{"decode:12"}));
    EXPECT_EQ(outside.calls.snapshot(), (std::vector<std::string>{"fail:0"}));
}

// Loads driver RTU with commands A and B, both answered by REPLY1, and the message ALARM, all on
// mask M. SetUp asserts the load succeeded, so no test runs on a half-loaded station.
class responseActivityTest : public test::stationFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(load("DRIVER RTU\n  COMMAND A, \"A\", REPLY1\n  COMMAND B, \"B\", REPLY1\n"
                       "  RESPONSE REPLY1, M\n  MESSAGE ALARM, M\nEND\n"
                       "MASK M\n  PATTERN X\n  BUFFER_SIZE 8\n  TIMEOUT 1\nEND\n")
                      .code,
                  gloadCode::ok);
    }
    // Looks the message up by name in driver RTU and dereferences both lookups, so it needs a name
    // the load defined.
    gdriverResponse& message(const char* name) { return *station->drivers().find("RTU")->findMessage(name); }
};

// Built with 2 enabled commands, as REPLY1 serves both A and B. removeCommand reports true only
// when activity changes: 2 to 1 keeps it active, 1 to 0 ends it, and a removal at 0 throws its
// text. The enable setters also report changes only: a driver re-enabled while the response stays
// disabled leaves it inactive.
TEST_F(responseActivityTest, aResponseStaysActiveUntilItsLastEnabledCommandGoes) {
    gresponseActivity activity(message("REPLY1"), 2);
    EXPECT_TRUE(activity.isActive());
    EXPECT_FALSE(activity.removeCommand());
    EXPECT_TRUE(activity.removeCommand());
    EXPECT_FALSE(activity.isActive());
    try {
        activity.removeCommand();
        FAIL() << "removing a command that is not there";
    } catch (const char* text) {
        EXPECT_STREQ(text, "no enabled commands in gdriverResponse::removeCommand()");
    }
    EXPECT_TRUE(activity.addCommand());
    EXPECT_TRUE(activity.setDriverEnabled(false));
    EXPECT_FALSE(activity.setEnabled(false));  // already inactive through its driver
    EXPECT_FALSE(activity.setDriverEnabled(true));
    EXPECT_TRUE(activity.setEnabled(true));
}

// Built with a count of 0, yet active. Command counts never change its activity, while disabling
// its driver still does.
TEST_F(responseActivityTest, aMessageNeedsNoCommandAndIgnoresCommandCounts) {
    gresponseActivity activity(message("ALARM"), 0);
    EXPECT_TRUE(activity.isActive());
    EXPECT_FALSE(activity.removeCommand());
    EXPECT_FALSE(activity.addCommand());
    EXPECT_TRUE(activity.setDriverEnabled(false));
    EXPECT_FALSE(activity.isActive());
}

}  // namespace
}  // namespace korval
