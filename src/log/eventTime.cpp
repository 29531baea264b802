// Event times to and from the system's seconds count, in universal time.
#include "log/eventTime.h"

namespace korval {

geventTime geventTime::fromUnix(std::time_t utc) {
    std::tm fields{};
    gmtime_r(&utc, &fields);
    // gmtime_r yields universal time with months from 0 and years from 1900, hence the +1 and
    // +1900; the values follow the struct's field order.
    return {fields.tm_mon + 1, fields.tm_mday, fields.tm_year + 1900, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

bool geventTime::isValid() const {
    return year >= 1900 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::time_t geventTime::toUnix() const {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as universal time rather than local time, matching fromUnix.
    return timegm(&fields);
}

}  // namespace korval
