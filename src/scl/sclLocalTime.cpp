// Local and universal time through the C library's time zone (TZ): the offset of a
// time is the one in force at that time, daylight saving included. Times beyond the
// calendar's years take the offset of its nearest end.
#include "scl/sclLocalTime.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/settingsStore.h"
#include "stationfile/declarationContext.h"

namespace korval {

namespace {

constexpr double secondsFrom1601To1970 = 11644473600.0;
constexpr double largestTimeValue = 1.844674407371e19;
// 1 January 1601 and 31 December 9999 23:59:59, in seconds since 1970.
constexpr double firstCalendarSecond = -secondsFrom1601To1970;
constexpr double lastCalendarSecond = 253402300799.0;

time_t clampedUnixTime(double timeValue) {
    const double unix = std::floor(timeValue) - secondsFrom1601To1970;
    return static_cast<time_t>(std::clamp(unix, firstCalendarSecond, lastCalendarSecond));
}

// Seconds that local time is ahead of universal time at the universal instant.
double offsetAtUniversal(time_t universal) {
    tm local{};
    if (!localtime_r(&universal, &local)) return 0;
    return static_cast<double>(local.tm_gmtoff);
}

// The same at a local wall-clock time: the fields are read as if universal, then
// mktime finds the instant they name locally.
double offsetAtLocal(time_t wallClock) {
    tm fields{};
    if (!gmtime_r(&wallClock, &fields)) return 0;
    fields.tm_isdst = -1;
    const time_t instant = mktime(&fields);
    if (instant == static_cast<time_t>(-1)) return offsetAtUniversal(wallClock);
    return static_cast<double>(wallClock - instant);
}

bool outsideTimeValues(double timeValue) { return timeValue < 0 || timeValue > largestTimeValue; }

}  // namespace

double sclNow(sclTimeBase base) {
    using namespace std::chrono;
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    const double universal = unix + secondsFrom1601To1970;
    if (base == sclTimeBase::universal) return universal;
    return universal + offsetAtUniversal(static_cast<time_t>(std::floor(unix)));
}

double sclUniversalFromLocal(double timeValue, sclTimeBase base) {
    if (outsideTimeValues(timeValue)) return -1;
    if (base == sclTimeBase::universal) return timeValue;
    return timeValue - offsetAtLocal(clampedUnixTime(timeValue));
}

double sclLocalFromUniversal(double timeValue, sclTimeBase base) {
    if (outsideTimeValues(timeValue)) return -1;
    if (base == sclTimeBase::universal) return timeValue;
    return timeValue + offsetAtUniversal(clampedUnixTime(timeValue));
}

sclTimeBase sclStationTimeBase(const sclTask& task) {
    const bool useGmt = task.station().services().machineSettings.readNumber("Settings", "UseGMT", 0) != 0;
    return useGmt ? sclTimeBase::universal : sclTimeBase::local;
}

void sclTimeFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setNumber(sclNow(sclStationTimeBase(task)));
}

void sclGmtFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclUniversalFromLocal(a[0].number(), sclStationTimeBase(task)));
}

void sclLctimeFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    result.setNumber(sclLocalFromUniversal(a[0].number(), sclStationTimeBase(task)));
}

}  // namespace korval
