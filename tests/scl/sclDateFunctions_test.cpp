// Tests of the date and time built-in functions: calendar checks in their order, time
// values both ways, week days, the text of dates in each regional layout and of
// intervals, and the changes between local and universal time in a fixed time zone.
#include "scl/sclDateFunctions.h"

#include <gtest/gtest.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "scl/sclLocalTime.h"

namespace korval {
namespace {

constexpr double unixEpoch = 11644473600.0;  // 1 January 1970 as a time value

sclCalendarTime at(int32_t month, int32_t day, int32_t year, int32_t hour = 0, int32_t minute = 0, int32_t second = 0) {
    sclCalendarTime t;
    t.month = month;
    t.day = day;
    t.year = year;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    return t;
}

double timeValue(const sclCalendarTime& t) {
    const sclResult<double> outcome = sclTimeValue(t);
    EXPECT_FALSE(outcome.failed());
    return outcome.value();
}

std::string bytes(const gstr& s) { return std::string(s.view()); }

struct FieldCase {
    sclCalendarTime time;
    int field;  // -1: valid
};

class CalendarChecks : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CalendarChecks, nameTheFirstFieldOutOfRange) {
    const FieldCase& c = GetParam();
    const sclResult<double> outcome = sclTimeValue(c.time);
    ASSERT_EQ(outcome.failed(), c.field >= 0);
    if (c.field >= 0) {
        EXPECT_EQ(outcome.fault().number, sclErr::illegalValue);
        EXPECT_EQ(outcome.fault().argument, c.field);
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, CalendarChecks, ::testing::Values(
    FieldCase{at(2, 29, 2001), 1},
    FieldCase{at(2, 29, 2000), -1},
    FieldCase{at(2, 29, 1900), 1},  // the day is checked before the year
    FieldCase{at(2, 29, 2400), -1},
    FieldCase{at(4, 31, 2001), 1},
    FieldCase{at(0, 1, 2001), 0},
    FieldCase{at(13, 40, 1800), 0},
    FieldCase{at(1, 0, 2001), 1},
    FieldCase{at(1, 1, 1900), 2},
    FieldCase{at(1, 1, 10000), 2},
    FieldCase{at(1, 1, 2001, 24), 3},
    FieldCase{at(1, 1, 2001, -1), 3},
    FieldCase{at(1, 1, 2001, 23, 60), 4},
    FieldCase{at(1, 1, 2001, 23, 59, 60), 5},
    FieldCase{at(1, 1, 1901), -1},
    FieldCase{at(12, 31, 9999, 23, 59, 59), -1}));

TEST(TimeValues, countSecondsFrom1601) {
    EXPECT_EQ(timeValue(at(1, 1, 1970)), unixEpoch);
    EXPECT_EQ(timeValue(at(1, 1, 2000)), unixEpoch + 946684800);
    EXPECT_EQ(timeValue(at(3, 1, 2000, 12, 30, 15)), unixEpoch + 951913815);
}

TEST(TimeValues, breakDownToTheFieldsTheyWereMadeFrom) {
    for (const sclCalendarTime& t : {at(1, 1, 1901), at(2, 29, 2000, 23, 59, 59), at(12, 31, 1999, 1, 2, 3),
                                     at(3, 1, 2100, 12), at(12, 31, 9999, 23, 59, 59)}) {
        const sclResult<sclCalendarTime> back = sclCalendarTimeOf(timeValue(t) + 0.75);
        ASSERT_FALSE(back.failed());
        EXPECT_EQ(back.value().year, t.year);
        EXPECT_EQ(back.value().month, t.month);
        EXPECT_EQ(back.value().day, t.day);
        EXPECT_EQ(back.value().hour, t.hour);
        EXPECT_EQ(back.value().minute, t.minute);
        EXPECT_EQ(back.value().second, t.second);
    }
}

TEST(TimeValues, countWeekDaysFromMonday) {
    EXPECT_EQ(sclCalendarTimeOf(timeValue(at(1, 1, 2023))).value().weekday, 7);  // a Sunday
    EXPECT_EQ(sclCalendarTimeOf(timeValue(at(1, 2, 2023))).value().weekday, 1);
    EXPECT_EQ(sclCalendarTimeOf(unixEpoch).value().weekday, 4);  // a Thursday
}

TEST(TimeValues, outsideTheYears1901To9999AreIllegal) {
    for (double t : {0.0, -1.0, timeValue(at(1, 1, 1901)) - 1, timeValue(at(12, 31, 9999, 23, 59, 59)) + 1, 1e300,
                     HUGE_VAL, std::nan("")}) {
        const sclResult<sclCalendarTime> outcome = sclCalendarTimeOf(t);
        ASSERT_TRUE(outcome.failed()) << t;
        EXPECT_EQ(outcome.fault().number, sclErr::illegalValue);
    }
}

TEST(TimeText, followsTheRegionalOrderSeparatorsAndPadding) {
    const double t = timeValue(at(1, 2, 2003, 4, 5, 6));
    sclRegionalSettings regional;
    EXPECT_EQ(bytes(sclTimeText(t, regional)), "01/02/2003 04:05:06");
    regional.takeLayouts("%d.%m.%Y", "%H.%M.%S");
    EXPECT_EQ(bytes(sclTimeText(t, regional)), "02.01.2003 04.05.06");
    regional.takeLayouts("%Y-%m-%d", "%T");
    EXPECT_EQ(bytes(sclTimeText(t, regional)), "2003-01-02 04:05:06");
    regional = sclRegionalSettings();
    regional.takeLayouts("%_m/%e/%y", "%k:%M:%S");
    EXPECT_EQ(bytes(sclTimeText(t, regional)), " 1/ 2/2003  4:05:06");
    EXPECT_EQ(bytes(sclTimeText(timeValue(at(12, 31, 1999, 23, 59, 59)), regional)), "12/31/1999 23:59:59");
}

TEST(TimeText, marksEveryFieldOfAnUnprintableTime) {
    sclRegionalSettings regional;
    // Literals split where "??/" would be a trigraph.
    EXPECT_EQ(bytes(sclTimeText(0, regional)), "??" "/??" "/???? ??:??:??");
    regional.takeLayouts("%e.%m.%Y", "%k:%M:%S");
    EXPECT_EQ(bytes(sclTimeText(-5, regional)), " ?.??.????  ?:??:??");
}

TEST(RegionalSettings, keepTheirDefaultsForALayoutWithoutAllDateFields) {
    sclRegionalSettings regional;
    regional.takeLayouts("%a %b", "%H:%M:%S");
    EXPECT_EQ(regional.dateOrder, sclRegionalSettings::DateOrder::monthDayYear);
    EXPECT_EQ(regional.dateSeparator, '/');
}

TEST(RegionalSettings, ofTheUserNameEveryDayAndMonth) {
    const sclRegionalSettings& user = sclRegionalSettings::user();
    for (const gstr& name : user.dayNames) EXPECT_FALSE(name.isEmpty());
    for (const gstr& name : user.monthAbbreviations) EXPECT_FALSE(name.isEmpty());
}

TEST(IntervalText, writesTheLargestUnitWholeAndTheOthersWithTwoDigits) {
    EXPECT_EQ(bytes(sclIntervalText(125, sclIntervalUnit::minutes, ':').value()), "2:05");
    EXPECT_EQ(bytes(sclIntervalText(3725, sclIntervalUnit::hours, ':').value()), "1:02:05");
    EXPECT_EQ(bytes(sclIntervalText(59.9, sclIntervalUnit::minutes, ':').value()), "0:59");
    EXPECT_EQ(bytes(sclIntervalText(0, sclIntervalUnit::hours, ':').value()), "0:00:00");
    EXPECT_EQ(bytes(sclIntervalText(3725, sclIntervalUnit::minutes, '.').value()), "62.05");
    EXPECT_EQ(bytes(sclIntervalText(3600000, sclIntervalUnit::hours, ':').value()), "1000:00:00");
}

TEST(IntervalText, refusesANegativeInterval) {
    for (sclIntervalUnit unit : {sclIntervalUnit::minutes, sclIntervalUnit::hours}) {
        const sclResult<gstr> outcome = sclIntervalText(-1, unit, ':');
        ASSERT_TRUE(outcome.failed());
        EXPECT_EQ(outcome.fault().number, sclErr::illegalValue);
    }
}

// A time zone of five hours behind universal time, four in summer, given by rule so
// that no time zone database is needed.
class EasternTime : public ::testing::Test {
protected:
    void SetUp() override {
        const char* previous = std::getenv("TZ");
        hadZone_ = previous != nullptr;
        if (hadZone_) previous_ = previous;
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string previous_;
};

TEST_F(EasternTime, universalTimeIsAheadByTheOffsetInForceAtThatTime) {
    const double winter = timeValue(at(1, 15, 2020, 12)) + 0.5;
    const double summer = timeValue(at(7, 15, 2020, 12));
    EXPECT_EQ(sclUniversalFromLocal(winter, sclTimeBase::local), winter + 5 * 3600);
    EXPECT_EQ(sclUniversalFromLocal(summer, sclTimeBase::local), summer + 4 * 3600);
    EXPECT_EQ(sclLocalFromUniversal(winter + 5 * 3600, sclTimeBase::local), winter);
    EXPECT_EQ(sclLocalFromUniversal(summer + 4 * 3600, sclTimeBase::local), summer);
}

TEST_F(EasternTime, aStationOnUniversalTimeKeepsTimeValuesUnchanged) {
    const double t = timeValue(at(1, 15, 2020, 12));
    EXPECT_EQ(sclUniversalFromLocal(t, sclTimeBase::universal), t);
    EXPECT_EQ(sclLocalFromUniversal(t, sclTimeBase::universal), t);
}

TEST_F(EasternTime, valuesOutsideTheTimeValuesGiveMinusOne) {
    for (sclTimeBase base : {sclTimeBase::local, sclTimeBase::universal}) {
        EXPECT_EQ(sclUniversalFromLocal(-1, base), -1);
        EXPECT_EQ(sclLocalFromUniversal(2e19, base), -1);
    }
    // Beyond the calendar the offset of its end applies.
    EXPECT_EQ(sclLocalFromUniversal(1.8e19, sclTimeBase::local), 1.8e19 - 5 * 3600);
}

TEST_F(EasternTime, theClockReadsThePresentInEitherBase) {
    const double universal = static_cast<double>(time(nullptr)) + unixEpoch;
    EXPECT_NEAR(sclNow(sclTimeBase::universal), universal, 2);
    const double local = sclNow(sclTimeBase::local);
    EXPECT_TRUE(std::fabs(local - (universal - 5 * 3600)) < 2 || std::fabs(local - (universal - 4 * 3600)) < 2);
}

}  // namespace
}  // namespace korval
