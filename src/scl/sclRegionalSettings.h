// sclRegionalSettings: the user's regional choices that script texts follow: the
// decimal separator, the order and separators of dates and times, which of their
// fields are padded with a blank rather than a zero, and the names of days and months.
#pragma once

#include <array>

#include "foundation/gstr.h"

namespace korval {

struct sclRegionalSettings {
    enum class DateOrder { monthDayYear, dayMonthYear, yearMonthDay };
    enum class Padding { zero, blank };

    char decimalPoint = '.';
    DateOrder dateOrder = DateOrder::monthDayYear;
    char dateSeparator = '/';
    char timeSeparator = ':';
    Padding monthPadding = Padding::zero;
    Padding dayPadding = Padding::zero;
    Padding hourPadding = Padding::zero;
    std::array<gstr, 7> dayNames;         // Monday first
    std::array<gstr, 7> dayAbbreviations;
    std::array<gstr, 12> monthNames;      // January first
    std::array<gstr, 12> monthAbbreviations;

    // Read once from the environment's locale (LC_ALL, LC_NUMERIC, LC_TIME, LANG); the
    // defaults above, with English names, where it names nothing usable.
    static const sclRegionalSettings& user();
    // Built from the date and time layouts of a locale ("%d.%m.%Y", "%k:%M:%S").
    void takeLayouts(const char* dateLayout, const char* timeLayout);
};

}  // namespace korval
