// Calendar arithmetic on time values (proleptic Gregorian, days counted from
// 1 January 1601, a Monday) and the texts of dates, times and intervals.
#include "scl/sclDateFunctions.h"

#include <cmath>

#include "foundation/gnumFormat.h"

namespace korval {

namespace {

// Every day has exactly this many seconds; no leap seconds are counted.
constexpr int64_t secondsPerDay = 86400;

// The Gregorian rule: 1900 is not a leap year, 2000 is.
bool isLeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// month must be 1 to 12, because it indexes the table. sclInvalidCalendarField tests the month
// before it calls this.
int32_t monthLength(int32_t month, int32_t year) {
    static const int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : lengths[month - 1];
}

// Days from 1 January 1601 to the given date; the civil-date algorithm on eras of 400
// years starting in March, which 1601 lies inside.
int64_t daysFrom1601(int64_t year, int64_t month, int64_t day) {
    // January and February count as months of the previous year, so the leap day falls at the end
    // of a shifted year.
    year -= month <= 2;
    // Floor division for negative years, since plain / rounds toward zero.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // The day within a year that starts in March. 1 March gives 0, and 1 February gives (153 × 11
    // + 2) / 5 = 337.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Example, 1 January 1601: year becomes 1600, era 4, yearOfEra 0 and dayOfYear 306. The result
    // is 4 × 146097 + 306 − 584694 = 0.
    return era * 146097 + dayOfEra - 584694;  // 584694: days from 1 March 0000 to 1601
}

// The inverse of daysFrom1601: days 0 gives 1 January 1601.
void setDate(sclCalendarTime& time, int64_t days) {
    const int64_t z = days + 584694;
    // Floor division again, so that days before the offset would still fall in the right era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // The year within the era, 0 to 399. It is corrected for the leap days of the 4-, 100- and
    // 400-year cycles.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int32_t>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    time.month = static_cast<int32_t>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // Adds back the year that the March-based count takes off January and February.
    time.year = static_cast<int32_t>(yearOfEra + era * 400 + (time.month <= 2));
    // Day 0 is a Monday, so day 6 gives 7 (Sunday) and day 7 gives 1 again.
    time.weekday = static_cast<int32_t>(days % 7 + 1);
}

// The bounds of the days sclCalendarTimeOf accepts, worked out once at static initialisation. They
// agree with the years 1901 to 9999 tested in sclInvalidCalendarField.
const int64_t firstValidDay = daysFrom1601(1901, 1, 1);
const int64_t lastValidDay = daysFrom1601(9999, 12, 31);

// Two characters: the number padded as the regional setting says, or "??" / " ?".
void appendTwoDigits(gstr& s, const int32_t* value, sclRegionalSettings::Padding padding) {
    // Any padding other than blank pads with zeros.
    const char pad = padding == sclRegionalSettings::Padding::blank ? ' ' : '0';
    if (!value) {
        // An unknown field keeps the width of a known one.
        s.append(pad == ' ' ? " ?" : "??");
        return;
    }
    // Values under 10 take the pad character, so 7 gives "07", or " 7" with blank padding.
    s.append(*value < 10 ? pad : static_cast<char>('0' + *value / 10));
    s.append(static_cast<char>('0' + *value % 10));
}

void appendYear(gstr& s, const int32_t* year) {
    if (!year) {
        s.append("????");
        return;
    }
    // Only valid times reach here, so the year always has four digits.
    gnumFormat(10).appendToString(s, static_cast<uint32_t>(*year), 4);
}

// The date of a valid time, or of nothing when time is null.
void appendDate(gstr& s, const sclCalendarTime* time, const sclRegionalSettings& regional) {
    using Order = sclRegionalSettings::DateOrder;
    // The three pointers are null together, so every date field of an invalid time shows question
    // marks.
    const int32_t* month = time ? &time->month : nullptr;
    const int32_t* day = time ? &time->day : nullptr;
    const int32_t* year = time ? &time->year : nullptr;
    const char separator = regional.dateSeparator;
    switch (regional.dateOrder) {
    // The year-first order is complete here. The other two orders share the separator and the year
    // written after the switch.
    case Order::yearMonthDay:
        appendYear(s, year);
        s.append(separator);
        appendTwoDigits(s, month, regional.monthPadding);
        s.append(separator);
        appendTwoDigits(s, day, regional.dayPadding);
        return;
    case Order::dayMonthYear:
        appendTwoDigits(s, day, regional.dayPadding);
        s.append(separator);
        appendTwoDigits(s, month, regional.monthPadding);
        break;
    case Order::monthDayYear:
        appendTwoDigits(s, month, regional.monthPadding);
        s.append(separator);
        appendTwoDigits(s, day, regional.dayPadding);
        break;
    }
    s.append(separator);
    appendYear(s, year);
}

// Only the hour follows the regional padding; minutes and seconds always pad with zeros, as in "
// 9:05:03".
void appendClock(gstr& s, const sclCalendarTime* time, const sclRegionalSettings& regional) {
    using Padding = sclRegionalSettings::Padding;
    appendTwoDigits(s, time ? &time->hour : nullptr, regional.hourPadding);
    s.append(regional.timeSeparator);
    appendTwoDigits(s, time ? &time->minute : nullptr, Padding::zero);
    s.append(regional.timeSeparator);
    appendTwoDigits(s, time ? &time->second : nullptr, Padding::zero);
}

}  // namespace

// The fields are tested in the order of sclCalendarTime and the first failure is returned, so
// month 13 with day 40 reports 0. The month must come first because monthLength indexes by it. The
// day test uses the year before the year is range-checked.
int sclInvalidCalendarField(const sclCalendarTime& t) {
    if (t.month < 1 || t.month > 12) return 0;
    if (t.day < 1 || t.day > monthLength(t.month, t.year)) return 1;
    if (t.year < 1901 || t.year > 9999) return 2;
    if (t.hour < 0 || t.hour > 23) return 3;
    if (t.minute < 0 || t.minute > 59) return 4;
    if (t.second < 0 || t.second > 59) return 5;
    return -1;
}

// Fractions of a second are dropped; the range test comes before any conversion to
// an integer, so huge and non-finite values are refused safely.
sclResult<sclCalendarTime> sclCalendarTimeOf(double timeValue) {
    // Floor, not truncation: −1 second falls on the day before 1601, not on day 0.
    const double days = std::floor(timeValue / secondsPerDay);
    // Written as a negated conjunction so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(days >= static_cast<double>(firstValidDay) && days <= static_cast<double>(lastValidDay))) {
        return sclFault{sclErr::illegalValue};
    }
    // The value is known to lie within the valid days here, so it fits in int64. Being
    // non-negative, / and % need no floor correction.
    const int64_t whole = static_cast<int64_t>(std::floor(timeValue));
    const int64_t day = whole / secondsPerDay;
    const int64_t secondOfDay = whole % secondsPerDay;
    sclCalendarTime time;
    setDate(time, day);
    // Example: secondOfDay 45296 gives 12 hours, 34 minutes and 56 seconds.
    time.hour = static_cast<int32_t>(secondOfDay / 3600);
    time.minute = static_cast<int32_t>(secondOfDay / 60 % 60);
    time.second = static_cast<int32_t>(secondOfDay % 60);
    return time;
}

sclResult<double> sclTimeValue(const sclCalendarTime& t) {
    // The fault carries the field index, for example 3 for hour 24.
    if (int field = sclInvalidCalendarField(t); field >= 0) return sclFault{sclErr::illegalValue, field};
    const int64_t days = daysFrom1601(t.year, t.month, t.day);
    // The weekday is ignored. The largest sum is far below 2^53, so the double holds it exactly.
    return static_cast<double>(days * secondsPerDay + t.hour * 3600 + t.minute * 60 + t.second);
}

gstr sclTimeText(double timeValue, const sclRegionalSettings& regional) {
    const sclResult<sclCalendarTime> time = sclCalendarTimeOf(timeValue);
    // A time out of range gives question marks instead of a fault.
    const sclCalendarTime* fields = time.failed() ? nullptr : &time.value();
    gstr s("");
    appendDate(s, fields, regional);
    s.append(' ');
    appendClock(s, fields, regional);
    return s;
}

// The largest unit is written whole without leading zeros (it may be huge); the
// smaller ones as two digits, taken by fmod, which is exact at any size. An infinite
// interval has no such form.
sclResult<gstr> sclIntervalText(double seconds, sclIntervalUnit largest, char timeSeparator) {
    // !(seconds >= 0) refuses NaN as well as negative values.
    if (!(seconds >= 0) || std::isinf(seconds)) return sclFault{sclErr::illegalValue};
    const double whole = std::floor(seconds);
    const double minutes = std::floor(whole / 60);
    gstr s("");
    gnumFormat decimal(10, '.');
    // Example: 3725 seconds gives 62 minutes, written as hours 1, then ":02", then ":05", which is
    // "1:02:05".
    if (largest == sclIntervalUnit::hours) {
        // The hours may be any size, so the double overload is used with no width.
        decimal.appendToString(s, std::floor(minutes / 60), 0, gnumFormat::PlusSign::omitted);
        s.append(timeSeparator);
        // fmod of a whole number by 60 lies between 0 and 59, so the cast is exact.
        decimal.appendToString(s, static_cast<uint32_t>(std::fmod(minutes, 60)), 2);
    } else {
        // Minutes alone, with no bound: 125 seconds gives "2" and then ":05".
        decimal.appendToString(s, minutes, 0, gnumFormat::PlusSign::omitted);
    }
    s.append(timeSeparator);
    decimal.appendToString(s, static_cast<uint32_t>(std::fmod(whole, 60)), 2);
    return s;
}

namespace {

// The first argument broken down as a time. A value out of range goes to sclValueOrFault with the
// argument position p.
sclCalendarTime calendarArgument(sclTask& task, sclValue* a, const uint32_t* p) {
    return sclValueOrFault(task, sclCalendarTimeOf(a[0].number()), p);
}

// One instantiation per field; the pointer to member picks the field that becomes the number
// result.
template <int32_t sclCalendarTime::*field>
void setField(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setNumber(calendarArgument(task, a, p).*field);
}

// Each handler reads the user's settings at the time it runs.
const sclRegionalSettings& regional() { return sclRegionalSettings::user(); }

void setInterval(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p, sclIntervalUnit unit) {
    result.setString(sclValueOrFault(task, sclIntervalText(a[0].number(), unit, regional().timeSeparator), p));
}

}  // namespace

void sclYrFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::year>(t, r, a, p); }
void sclMonFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::month>(t, r, a, p); }
void sclDayFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::day>(t, r, a, p); }
void sclHrsFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::hour>(t, r, a, p); }
void sclMinsFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::minute>(t, r, a, p); }
void sclSecsFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::second>(t, r, a, p); }
void sclWkdayFunction(sclTask& t, sclValue& r, sclValue* a, const uint32_t* p) { setField<&sclCalendarTime::weekday>(t, r, a, p); }

void sclWkdayNameFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    // weekday 1 to 7 indexes the names 0 to 6.
    result.setString(gstr(regional().dayNames[calendarArgument(task, a, p).weekday - 1]));
}

void sclWkdayAbbreviationFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setString(gstr(regional().dayAbbreviations[calendarArgument(task, a, p).weekday - 1]));
}

void sclMonNameFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    // month 1 to 12 indexes the names 0 to 11.
    result.setString(gstr(regional().monthNames[calendarArgument(task, a, p).month - 1]));
}

void sclMonAbbreviationFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    result.setString(gstr(regional().monthAbbreviations[calendarArgument(task, a, p).month - 1]));
}

// There is no fault to raise: a value out of range yields question marks instead.
void sclTimeTextFunction(sclTask&, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(sclTimeText(a[0].number(), regional()));
}

// The arguments come in MKTIME order: month, day, year, hour, minute, second. weekday keeps its
// default and sclTimeValue does not read it.
void sclMktimeFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    sclCalendarTime time;
    time.month = a[0].integerValue();
    time.day = a[1].integerValue();
    time.year = a[2].integerValue();
    time.hour = a[3].integerValue();
    time.minute = a[4].integerValue();
    time.second = a[5].integerValue();
    result.setNumber(sclValueOrFault(task, sclTimeValue(time), p));
}

void sclIntvMinsFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    setInterval(task, result, a, p, sclIntervalUnit::minutes);
}

void sclIntvHrsFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* p) {
    setInterval(task, result, a, p, sclIntervalUnit::hours);
}

}  // namespace korval
