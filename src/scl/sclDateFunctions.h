// The date and time built-in functions that work on time values: seconds since
// 1 January 1601 00:00:00, with fractions, in the time base the station runs on. A time
// value is broken down and built by the calendar alone; only the clock and the changes
// between local and universal time (sclLocalTime) know the time zone. With the
// handlers of the keywords.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "scl/sclFunctionCall.h"
#include "scl/sclRegionalSettings.h"

namespace korval {

struct sclCalendarTime {
    // ORDER: the fields in the order they are checked and given to MKTIME.
    int32_t month = 1, day = 1, year = 1901, hour = 0, minute = 0, second = 0;
    int32_t weekday = 1;  // 1 Monday to 7 Sunday; not an input of sclTimeValue
};

// The index (0 month ... 5 second) of the first field out of range: month 1-12, day
// within the month, year 1901-9999, hour 0-23, minute and second 0-59; -1 when valid.
int sclInvalidCalendarField(const sclCalendarTime& time);
// YR, MON, DAY, HRS, MINS, SECS, WKDAY: "Illegal value" outside 1901 to 9999.
sclResult<sclCalendarTime> sclCalendarTimeOf(double timeValue);
// MKTIME: "Illegal value" at the first field out of range.
sclResult<double> sclTimeValue(const sclCalendarTime& time);

// TIME$: the date in the regional order and the time; "??" in the fields of a time
// value outside the calendar's range.
gstr sclTimeText(double timeValue, const sclRegionalSettings& regional);

enum class sclIntervalUnit { minutes, hours };
// INTVMINS$ ("2:05") and INTVHRS$ ("1:02:05"): "Illegal value" for negative seconds.
sclResult<gstr> sclIntervalText(double seconds, sclIntervalUnit largest, char timeSeparator);

// Keyword handlers (sclFunctionTable.cpp).
sclFunctionBody sclYrFunction;
sclFunctionBody sclMonFunction;
sclFunctionBody sclDayFunction;
sclFunctionBody sclHrsFunction;
sclFunctionBody sclMinsFunction;
sclFunctionBody sclSecsFunction;
sclFunctionBody sclWkdayFunction;
sclFunctionBody sclWkdayNameFunction;          // WKDAY$
sclFunctionBody sclWkdayAbbreviationFunction;  // WKDAYAB$
sclFunctionBody sclMonNameFunction;            // MON$
sclFunctionBody sclMonAbbreviationFunction;    // MONAB$
sclFunctionBody sclTimeTextFunction;           // TIME$
sclFunctionBody sclMktimeFunction;
sclFunctionBody sclIntvMinsFunction;
sclFunctionBody sclIntvHrsFunction;

}  // namespace korval
