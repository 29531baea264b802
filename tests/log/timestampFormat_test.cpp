// Log timestamps: the date order and separators read from regional date formats,
// local and universal time, and the placeholder for times that cannot be.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "log/eventTime.h"
#include "log/timestampFormat.h"

namespace korval {
namespace {

// The fields are given as month, day, year, hour, minute, second, as the expected text 03/15/2025
// 14:02:03 shows.
const geventTime ides{3, 15, 2025, 14, 2, 3};

// The date follows the order of day, month and year and the text around them, and the year always
// gets four digits. Formats without three distinct numeric fields, such as weekday and month
// names, %d twice, or an empty string, fall back to year-month-day with dashes. The time always
// shows two-digit hours, minutes and seconds on the 24-hour clock; it keeps the dotted format's
// dots, but the format with non-ASCII markers gets colons.
TEST(timestampFormat, followsTheOrderAndSeparatorsOfTheRegionalDate) {
    struct formatCase {
        const char* date;
        const char* time;
        const char* expected;
    } cases[] = {
        {"%m/%d/%y", "%H:%M:%S", "03/15/2025 14:02:03"},  // years always have four digits
        {"%d/%m/%Y", "%T", "15/03/2025 14:02:03"},
        {"%d.%m.%Y", "%H.%M.%S", "15.03.2025 14.02.03"},
        {"%Y-%m-%d", "%r", "2025-03-15 14:02:03"},       // a 12-hour time stays on the 24-hour clock
        {"%D", "%H:%M:%S", "03/15/2025 14:02:03"},
        {"%F", "%R", "2025-03-15 14:02:03"},
        {"%Y年%m月%d日", "%H時%M分%S秒", "2025年03月15日 14:02:03"},
        {"%e/%m/%Y", "%H:%M:%S", "15/03/2025 14:02:03"},
        {"%A %d %B %Y", "%H:%M:%S", "2025-03-15 14:02:03"},  // not three numbers: year-month-day
        {"%d/%d/%Y", "%H:%M:%S", "2025-03-15 14:02:03"},
        {"", "", "2025-03-15 14:02:03"},
    };
    // Universal time keeps the expected text independent of the machine's time zone.
    for (const formatCase& c : cases) {
        EXPECT_EQ(gtimestampFormat::fromFormats(c.date, c.time).format(ides, gtimeZone::universal), c.expected)
            << c.date << " " << c.time;
    }
}

// The expected text comes from the C library converting the same Unix seconds with localtime_r and
// strftime, so the check holds in whatever time zone the test runs.
TEST(timestampFormat, localTimeIsTheSystemsConversionOfTheEventTime) {
    std::time_t seconds = ides.toUnix();
    std::tm local{};
    localtime_r(&seconds, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%d/%m/%Y %H:%M:%S", &local);
    EXPECT_EQ(gtimestampFormat::fromFormats("%d/%m/%Y").format(ides, gtimeZone::local), expected);
}

// Each row pushes one field just past its bound: month 0 and 13, day 0 and 32, year 1899 and
// 10000, hour -1 and 24, minute 60, second 60 and -1. The two checks after the loop show that the
// outermost valid times, at the start of 1900 and the end of 9999, still print, in year-month-day
// order by default.
TEST(timestampFormat, timesOutsideTheCalendarPrintThePlaceholder) {
    const geventTime invalid[] = {
        {0, 15, 2025, 14, 2, 3},  {13, 15, 2025, 14, 2, 3}, {3, 0, 2025, 14, 2, 3},  {3, 32, 2025, 14, 2, 3},
        {3, 15, 1899, 14, 2, 3},  {3, 15, 10000, 14, 2, 3}, {3, 15, 2025, -1, 2, 3}, {3, 15, 2025, 24, 2, 3},
        {3, 15, 2025, 14, 60, 3}, {3, 15, 2025, 14, 2, 60}, {3, 15, 2025, 14, 2, -1},
    };
    for (const geventTime& t : invalid) {
        EXPECT_EQ(gtimestampFormat().format(t, gtimeZone::universal), gtimestampFormat::placeholder);
    }
    EXPECT_EQ(gtimestampFormat().format({1, 1, 1900, 0, 0, 0}, gtimeZone::universal), "1900-01-01 00:00:00");
    EXPECT_EQ(gtimestampFormat().format({12, 31, 9999, 23, 59, 59}, gtimeZone::universal), "9999-12-31 23:59:59");
}

// LC_ALL is process-wide and would change every later test, so it is put back before the
// expectations run; a failing check then cannot skip the restore.
TEST(timestampFormat, theEnvironmentsLocaleGivesTheDateOrder) {
    const char* saved = getenv("LC_ALL");
    std::string previous = saved ? saved : "";
    setenv("LC_ALL", "C", 1);
    std::string text = gtimestampFormat::fromEnvironment().format(ides, gtimeZone::universal);
    setenv("LC_ALL", "no_SUCH.locale", 1);
    std::string unknown = gtimestampFormat::fromEnvironment().format(ides, gtimeZone::universal);
    if (saved) setenv("LC_ALL", previous.c_str(), 1);
    else unsetenv("LC_ALL");
    EXPECT_EQ(text, "03/15/2025 14:02:03") << "the C locale writes month/day/year";
    EXPECT_EQ(unknown, text) << "a locale that does not exist falls back to C";
}

// Unix second zero must give 1970-01-01 00:00:00 in any time zone, so toUnix and fromUnix treat
// the fields as universal time.
TEST(eventTime, convertsToAndFromTheSystemsSeconds) {
    EXPECT_EQ(geventTime::fromUnix(ides.toUnix()), ides);
    EXPECT_EQ(geventTime::fromUnix(0), (geventTime{1, 1, 1970, 0, 0, 0}));
}

}  // namespace
}  // namespace korval
