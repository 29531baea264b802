// Value indicators: the value written by each indicator's own keywords, and the
// text style and texts chosen by the register's state and the blink phase.
#include <gtest/gtest.h>

#include "app/indicatorLooks.h"
#include "registers/analogSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

// VOLTS is an ALARM-level register with MAXIMUM 50 and two decimals. The first ANALOG_IND sets
// every look keyword and the second sets none. The two DIGITAL_INDs differ only in BASE and WIDTH.
// The STRING_IND has just a BLINK_STYLE. Indicator indexes follow this declaration order.
const char* stationText =
    "ANALOG_REG VOLTS\n  LEVEL ALARM\n  MAXIMUM 50\n  SET_DECIMALS NO, 2\nEND\n"
    "DIGITAL_REG MODE\nEND\n"
    "STRING_REG TEXT\nEND\n"
    "SCREEN MAIN\n  BOUNDS 0, 0, 99, 99\n"
    "  ANALOG_IND\n    REGISTER VOLTS\n    BOUNDS 0, 0, 90, 10\n    PRECISION 1\n    PLUS_SIGN YES\n"
    "    FACTOR 2\n    OFFSET -1\n    PREFIX \"U=\"\n    PREFIX2 \"U!\"\n    SUFFIX \" V\"\n"
    "    ON_STYLE COURIER, BOLD, 10, RIGHT, FF-00-00\n    OFF_STYLE COURIER, NORMAL, 10, RIGHT, 00-FF-00\n"
    "    MASKED_STATE COURIER, ITALIC, 10, RIGHT, 00-00-FF\n  END\n"
    "  ANALOG_IND\n    REGISTER VOLTS\n    BOUNDS 0, 20, 90, 30\n  END\n"
    "  DIGITAL_IND\n    REGISTER MODE\n    BOUNDS 0, 40, 90, 50\n    BASE 16\n    WIDTH 4\n  END\n"
    "  DIGITAL_IND\n    REGISTER MODE\n    BOUNDS 0, 60, 90, 70\n    WIDTH 3\n  END\n"
    "  STRING_IND\n    REGISTER TEXT\n    BOUNDS 0, 80, 90, 90\n    BLINK_STYLE DEFAULT, NORMAL, 8, LEFT, FF-FF-FF\n"
    "  END\n"
    "END\n";

class valueIndicators : public test::stationFixture {
protected:
    // The station must load; the ASSERT ends the test before indicator() can look up a screen that
    // is not there.
    void SetUp() override { ASSERT_EQ(load(stationText).code, gloadCode::ok); }
    // The indicators in declaration order.
    const gstringIndicator& indicator(size_t index) {
        // The indicator is taken by its position in MAIN's objects and cast to gstringIndicator,
        // whether it was declared as ANALOG_IND, DIGITAL_IND or STRING_IND.
        return static_cast<const gstringIndicator&>(*station->screens().find(gstr("MAIN"))->objects().at(index));
    }
    gregister& reg(const char* name) { return *station->registers().find(gstr(name)); }
};

TEST_F(valueIndicators, eachIndicatorWritesTheValueByItsOwnKeywords) {
    // Before any store the register has no value, so the text is empty.
    EXPECT_EQ(indicatorValueText(indicator(0)), "") << "no value yet";
    reg("VOLTS").getAnalogSupplement()->store(12.34);
    reg("MODE").getDigitalSupplement()->store(26);
    reg("TEXT").getStringSupplement()->store(gstr("porte"));
    // Worked: 12.34 × FACTOR 2 = 24.68, plus OFFSET -1 gives 23.68, one decimal by PRECISION gives
    // 23.7, and PLUS_SIGN adds the "+".
    EXPECT_EQ(indicatorValueText(indicator(0)), "+23.7") << "times FACTOR plus OFFSET, PRECISION, PLUS_SIGN";
    EXPECT_EQ(indicatorValueText(indicator(1)), "12.34") << "the register's decimals";
    // 26 in base 16 is 1A, padded with zeros to WIDTH 4. The next indicator has no BASE and gives
    // 026 at width 3.
    EXPECT_EQ(indicatorValueText(indicator(2)), "001A") << "BASE 16, WIDTH 4";
    EXPECT_EQ(indicatorValueText(indicator(3)), "026");
    EXPECT_EQ(indicatorValueText(indicator(4)), "porte");
    reg("MODE").getDigitalSupplement()->store(-5);
    // For -5 the sign comes before the padding: three digits after the "-", so the text is four
    // characters for WIDTH 3.
    EXPECT_EQ(indicatorValueText(indicator(3)), "-005");
}

TEST_F(valueIndicators, theStyleAndTextsFollowTheRegistersState) {
    gregister& volts = reg("VOLTS");
    // 10 × 2 − 1 = 19.0 is a normal value, so it takes PREFIX, the one decimal, the plus sign and
    // SUFFIX.
    volts.getAnalogSupplement()->store(10);
    std::optional<gvalueShown> shown = valueLook(indicator(0), gblinkPhase::on);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->style.colour, (gcolour{0, 0xFF, 0})) << "OFF_STYLE for a normal value";
    EXPECT_EQ(shown->text, "U=+19.0 V");

    // 60 × 2 − 1 = 119.0; the raw 60 is checked against MAXIMUM 50, so the register is in alarm.
    volts.getAnalogSupplement()->store(60);  // above MAXIMUM: an unacknowledged alarm
    shown = valueLook(indicator(0), gblinkPhase::on);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->style.colour, (gcolour{0xFF, 0, 0})) << "ON_STYLE for an abnormal value";
    EXPECT_EQ(shown->text, "U!+119.0 V") << "PREFIX2 for an abnormal value";
    // In the off phase an alarmed value with no BLINK_STYLE gives no look at all, so the indicator
    // blinks by vanishing.
    EXPECT_FALSE(valueLook(indicator(0), gblinkPhase::off)) << "blinking without BLINK_STYLE: not drawn";

    // Masking quietly makes MASKED_STATE apply even in the off phase, ahead of the alarm styles.
    volts.setMasked(true, gflagChange::quiet);
    shown = valueLook(indicator(0), gblinkPhase::off);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->style.colour, (gcolour{0, 0, 0xFF})) << "MASKED_STATE";
    ASSERT_TRUE(valueLook(indicator(1), gblinkPhase::on));
    // The second VOLTS indicator declares no style, so its look falls back to the default, size
    // 10.
    EXPECT_EQ(valueLook(indicator(1), gblinkPhase::on)->style.size, 10) << "no style declared: the default";
}

}  // namespace
}  // namespace korval
