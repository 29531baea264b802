// Reading the order and separators out of a locale's date format, and writing
// timestamps with them.
#include "log/timestampFormat.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>


namespace korval {

namespace {

// The strftime shorthands that stand for whole dates.
std::string expandShorthands(std::string_view format) {
    // Rewrites %D, %F, %T and %R into their parts so the parser sees one field per conversion:
    // "%D" becomes "%m/%d/%y"; other text, a lone trailing % included, is copied unchanged.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char c = format[i + 1];
            if (c == 'D') { out += "%m/%d/%y"; ++i; continue; }
            if (c == 'F') { out += "%Y-%m-%d"; ++i; continue; }
            if (c == 'T') { out += "%H:%M:%S"; ++i; continue; }
            if (c == 'R') { out += "%H:%M"; ++i; continue; }
        }
        out += format[i];
    }
    return out;
}

// The conversion letter at format[i] == '%', past flags, width and the E and O
// modifiers; position ends after it.
char conversionAt(std::string_view format, size_t& position) {
    ++position;
    // Skips flags, width digits and the E or O modifier: "%-d" and "%Ey" yield 'd' and 'y'.
    while (position < format.size() && std::string_view("-_0^#EO123456789").find(format[position]) != std::string_view::npos) {
        ++position;
    }
    // At the end of the format the result is '\0', which fromFormats treats as an unknown
    // conversion.
    return position < format.size() ? format[position++] : '\0';
}

// A literal run between conversions; "%%" is a percent sign, other conversions end it.
std::string literalRun(std::string_view format, size_t& position) {
    std::string text;
    while (position < format.size()) {
        if (format[position] != '%') {
            text += format[position++];
        } else if (format.substr(position, 2) == "%%") {
            text += '%';
            position += 2;
        } else {
            break;
        }
    }
    return text;
}

// Zero-pads to width without truncating and writes negatives as 0: 7 with width 2 gives "07",
// 12345 with width 4 gives "12345".
void appendNumber(std::string& out, int value, int width) {
    char digits[12];
    int length = 0;
    unsigned magnitude = static_cast<unsigned>(value < 0 ? 0 : value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    // Digits were collected least significant first, so they are emitted in reverse.
    for (int i = length; i < width; ++i) out += '0';
    while (length > 0) out += digits[--length];
}

}  // namespace

gtimestampFormat::gtimestampFormat() = default;

gtimestampFormat gtimestampFormat::fromFormats(std::string_view dateFormat, std::string_view timeFormat) {
    // Starts from the defaults; the date part and the time separator are each replaced only when
    // they can be read.
    gtimestampFormat result;
    std::string date = expandShorthands(dateFormat);
    std::array<part, 3> order{};
    std::array<std::string, 4> literals;
    size_t position = 0, found = 0;
    literals[0] = literalRun(date, position);
    while (position < date.size() && found < 3) {
        // For "%d/%m/%Y" this yields the order day, month, year and the literals "", "/", "/", "".
        switch (conversionAt(date, position)) {
            case 'd': case 'e': order[found] = part::day; break;
            case 'm': order[found] = part::month; break;
            case 'y': case 'Y': order[found] = part::year; break;
            // Returns before the time format is read, so the time separator also stays ":" here.
            default: return result;  // a date with more than day, month and year
        }
        literals[++found] = literalRun(date, position);
    }
    // Exactly three conversions, nothing after the last literal, each part once: "%d/%m/%d" and
    // "%d/%m/%Y %H" are rejected and keep year-month-day with dashes.
    bool complete = found == 3 && position == date.size() && order[0] != order[1] && order[1] != order[2] &&
                    order[0] != order[2];
    if (complete) {
        result.order_ = order;
        result.literals_ = literals;
    }
    std::string time = expandShorthands(timeFormat);
    // A 12-hour format such as "%r" has no %H, so the colon stays.
    size_t hour = time.find("%H");
    if (hour != std::string::npos) {
        size_t after = hour + 2;
        // The text right after %H: "." for "%H.%M.%S"; "h" for "%Hh%M", which is not punctuation
        // and is dropped.
        std::string separator = literalRun(time, after);
        // One punctuation mark ("." or ":"); words between the numbers are not kept.
        if (separator.size() == 1 && std::ispunct(static_cast<unsigned char>(separator[0]))) {
            result.timeSeparator_ = separator;
        }
    }
    return result;
}

gtimestampFormat gtimestampFormat::fromEnvironment() {
    // The empty name takes LC_TIME from the environment.
    locale_t regional = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (!regional) regional = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    if (!regional) return {};
    // The strings from nl_langinfo_l belong to regional, so they are read and copied before it is
    // freed.
    gtimestampFormat result = fromFormats(nl_langinfo_l(D_FMT, regional), nl_langinfo_l(T_FMT, regional));
    freelocale(regional);
    return result;
}

void gtimestampFormat::append(std::string& out, const geventTime& time, gtimeZone zone) const {
    if (!time.isValid()) {
        out += placeholder;
        return;
    }
    std::time_t seconds = time.toUnix();
    std::tm fields{};
    // The reentrant _r forms fill fields without sharing a static buffer between threads.
    if (zone == gtimeZone::local) localtime_r(&seconds, &fields);
    else gmtime_r(&seconds, &fields);
    appendFields(out, fields);
}

std::string gtimestampFormat::format(const geventTime& time, gtimeZone zone) const {
    std::string out;
    append(out, time, zone);
    return out;
}

void gtimestampFormat::appendFields(std::string& out, const std::tm& fields) const {
    out += literals_[0];
    for (size_t i = 0; i < 3; ++i) {
        switch (order_[i]) {
            case part::day: appendNumber(out, fields.tm_mday, 2); break;
            // tm_mon counts from 0 and tm_year from 1900.
            case part::month: appendNumber(out, fields.tm_mon + 1, 2); break;
            case part::year: appendNumber(out, fields.tm_year + 1900, 4); break;
        }
        out += literals_[i + 1];
    }
    // The time always follows with 24-hour hours, minutes and seconds, whatever the locale's time
    // order.
    out += ' ';
    appendNumber(out, fields.tm_hour, 2);
    out += timeSeparator_;
    appendNumber(out, fields.tm_min, 2);
    out += timeSeparator_;
    appendNumber(out, fields.tm_sec, 2);
}

}  // namespace korval
