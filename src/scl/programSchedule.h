// When a program runs by itself: a SCHEDULE value (a time of day, optionally on
// some weekdays) and an INTERVAL value (a period in seconds), read from the station
// file and asked by the station's scheduler.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korval {

// "HH:MM" (00:00 to 23:59), then optionally weekdays separated by blanks or
// commas: MON TUE WED THU FRI SAT SUN, or a range such as MON-FRI. Letter case is
// ignored. Without weekdays, every day.
struct gprogramSchedule {
    uint16_t minuteOfDay = 0;  // hours * 60 + minutes
    uint8_t weekdays = 0x7F;   // bit 0 Sunday ... bit 6 Saturday, as tm_wday

    bool isDue(int weekday, int hour, int minute) const {
        return (weekdays >> weekday & 1) && minuteOfDay == hour * 60 + minute;
    }
};

// Null when the value is malformed.
std::optional<gprogramSchedule> parseProgramSchedule(std::string_view value);
// A whole number of seconds from 1 to 604800 (a week); null otherwise.
std::optional<uint32_t> parseProgramInterval(std::string_view value);

}  // namespace korval
