// gtimestampFormat: how the log writes a time: the date in the order and with the
// separators of the user's regional settings (LC_TIME), a four-digit year, then the
// time to the second on the 24-hour clock.
#pragma once

#include <array>
#include <ctime>
#include <string>
#include <string_view>

#include "log/eventTime.h"

namespace korval {

enum class gtimeZone { local, universal };

class gtimestampFormat {
public:
    // Year-month-day with dashes and colons, for a date format that cannot be read.
    gtimestampFormat();
    // From a strftime date format ("%d/%m/%Y", "%m/%d/%y", "%Y年%m月%d日") and a time
    // format ("%H:%M:%S", "%H.%M.%S", "%r").
    static gtimestampFormat fromFormats(std::string_view dateFormat, std::string_view timeFormat = "%H:%M:%S");
    // From the environment's LC_TIME; the C locale when it names none that exists.
    static gtimestampFormat fromEnvironment();

    // Appends the timestamp of time, an event time in universal time, shown in zone;
    // an invalid time appends placeholder.
    void append(std::string& out, const geventTime& time, gtimeZone zone) const;
    std::string format(const geventTime& time, gtimeZone zone) const;

    static constexpr std::string_view placeholder = "--/--/---- --:--:--";

private:
    enum class part { day, month, year };

    void appendFields(std::string& out, const std::tm& fields) const;

    std::array<part, 3> order_{part::year, part::month, part::day};
    // Text before the first part, between the parts, and after the last.
    std::array<std::string, 4> literals_{"", "-", "-", ""};
    std::string timeSeparator_ = ":";
};

}  // namespace korval
