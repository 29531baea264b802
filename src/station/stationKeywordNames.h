// The names of the station keywords, indexed by their ids.
#pragma once

#include "station/stationKeywordIds.h"

namespace korval {

extern const char* const stationKeywordNames[stationKeywordCount];

}  // namespace korval
