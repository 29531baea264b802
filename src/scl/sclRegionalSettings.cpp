// The user's regional settings, taken from the locale's date and time layouts and its
// day and month names.
#include "scl/sclRegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "foundation/gnumFormat.h"

namespace korval {

namespace {

using Padding = sclRegionalSettings::Padding;
using DateOrder = sclRegionalSettings::DateOrder;

// One conversion of a layout: its letter and whether a flag asks for blank padding
// ("%_m", "%-d") or the letter pads with blanks itself ("%e", "%k", "%l").
struct Conversion {
    char letter;
    Padding padding;
};

// Calls take(conversion, position) for every conversion of layout, and answers the
// first character between two conversions: the separator of the fields.
template <class Take>
char walkLayout(const char* layout, char separator, Take take) {
    bool separatorSeen = false;
    for (const char* p = layout; *p; ++p) {
        if (*p != '%') {
            if (!separatorSeen && p != layout) separator = *p;
            separatorSeen = true;
            continue;
        }
        const char* at = p;
        Padding padding = Padding::zero;
        if (p[1] == '_' || p[1] == '-') {
            padding = Padding::blank;
            ++p;
        }
        if (p[1] == '\0') break;
        const char letter = *++p;
        if (letter == 'e' || letter == 'k' || letter == 'l') padding = Padding::blank;
        take(Conversion{letter, padding}, at);
    }
    return separator;
}

// The order of day, month and year conversions in a date layout, and their padding.
void readDateLayout(sclRegionalSettings& s, const char* layout) {
    const char* day = nullptr;
    const char* month = nullptr;
    const char* year = nullptr;
    const char separator = walkLayout(layout, s.dateSeparator, [&](Conversion c, const char* at) {
        switch (c.letter) {
        case 'd': case 'e': day = at; s.dayPadding = c.padding; break;
        case 'm': month = at; s.monthPadding = c.padding; break;
        case 'y': case 'Y': year = at; break;
        default: break;
        }
    });
    if (!day || !month || !year) return;
    if (year < month && year < day) {
        s.dateOrder = DateOrder::yearMonthDay;
    } else {
        s.dateOrder = day < month ? DateOrder::dayMonthYear : DateOrder::monthDayYear;
    }
    s.dateSeparator = separator;
}

void readTimeLayout(sclRegionalSettings& s, const char* layout) {
    if (std::strcmp(layout, "%T") == 0) layout = "%H:%M:%S";
    s.timeSeparator = walkLayout(layout, s.timeSeparator, [&](Conversion c, const char*) {
        if (c.letter == 'H' || c.letter == 'k' || c.letter == 'I' || c.letter == 'l') s.hourPadding = c.padding;
    });
}

template <size_t N>
void readNames(std::array<gstr, N>& names, locale_t locale, const nl_item (&items)[N]) {
    for (size_t i = 0; i < N; ++i) names[i] = gstr(nl_langinfo_l(items[i], locale));
}

sclRegionalSettings fromEnvironment() {
    sclRegionalSettings s;
    s.decimalPoint = gnumFormat(10, gnumFormat::regionalPoint).decimalPoint();
    locale_t locale = newlocale(LC_TIME_MASK, "", locale_t(0));
    if (!locale) locale = newlocale(LC_TIME_MASK, "C", locale_t(0));
    s.takeLayouts(nl_langinfo_l(D_FMT, locale), nl_langinfo_l(T_FMT, locale));
    // ORDER: Monday first, as WKDAY counts.
    readNames(s.dayNames, locale, {DAY_2, DAY_3, DAY_4, DAY_5, DAY_6, DAY_7, DAY_1});
    readNames(s.dayAbbreviations, locale, {ABDAY_2, ABDAY_3, ABDAY_4, ABDAY_5, ABDAY_6, ABDAY_7, ABDAY_1});
    readNames(s.monthNames, locale,
              {MON_1, MON_2, MON_3, MON_4, MON_5, MON_6, MON_7, MON_8, MON_9, MON_10, MON_11, MON_12});
    readNames(s.monthAbbreviations, locale,
              {ABMON_1, ABMON_2, ABMON_3, ABMON_4, ABMON_5, ABMON_6, ABMON_7, ABMON_8, ABMON_9, ABMON_10,
               ABMON_11, ABMON_12});
    freelocale(locale);
    return s;
}

}  // namespace

void sclRegionalSettings::takeLayouts(const char* dateLayout, const char* timeLayout) {
    readDateLayout(*this, dateLayout);
    readTimeLayout(*this, timeLayout);
}

const sclRegionalSettings& sclRegionalSettings::user() {
    static const sclRegionalSettings settings = fromEnvironment();
    return settings;
}

}  // namespace korval
