// The clock and the time zone of script time values: TIME reads the present time, GMT
// and LCTIME move a time value between local and universal time. A station that runs
// on universal time (the "UseGMT" setting) works in universal time throughout. With
// the handlers of the three keywords.
#pragma once

#include "scl/sclFunctionCall.h"

namespace korval {

enum class sclTimeBase { local, universal };

// TIME: seconds since 1 January 1601 00:00:00 in the station's time base.
double sclNow(sclTimeBase base);
// GMT and LCTIME: -1 for a time value below 0 or above 1.844674407371e19.
double sclUniversalFromLocal(double timeValue, sclTimeBase base);
double sclLocalFromUniversal(double timeValue, sclTimeBase base);

// The time base of the task's station: universal when the machine setting
// "Settings\UseGMT" is not 0.
sclTimeBase sclStationTimeBase(const sclTask& task);

// Keyword handlers (sclFunctionTable.cpp).
sclFunctionBody sclTimeFunction;
sclFunctionBody sclGmtFunction;
sclFunctionBody sclLctimeFunction;

}  // namespace korval
