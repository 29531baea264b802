// The clock and the time zone of script time values: TIME reads the present time, GMT
// and LCTIME move a time value between local and universal time. A station that runs
// on universal time (the "UseGMT" setting) works in universal time throughout.
#pragma once

namespace korval {

enum class sclTimeBase { local, universal };

// TIME: seconds since 1 January 1601 00:00:00 in the station's time base.
double sclNow(sclTimeBase base);
// GMT and LCTIME: -1 for a time value below 0 or above 1.844674407371e19.
double sclUniversalFromLocal(double timeValue, sclTimeBase base);
double sclLocalFromUniversal(double timeValue, sclTimeBase base);

}  // namespace korval
