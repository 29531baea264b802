// geventTime: when an event happened, as six signed 32-bit values in universal
// time (month, day, year, hour, minute, second), the form events carry in the log
// and across the network.
#pragma once

#include <cstdint>
#include <ctime>

namespace korval {

struct geventTime {
    int32_t month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;

    static geventTime fromUnix(std::time_t utc);
    // Years 1900 to 9999, months 1 to 12, days 1 to 31, hours 0 to 23, minutes and
    // seconds 0 to 59. Values from the network may be anything.
    bool isValid() const;
    // Only for a valid time.
    std::time_t toUnix() const;

    bool operator==(const geventTime&) const = default;
};

}  // namespace korval
