// The names of the station keywords, indexed by their ids.
#pragma once

#include "stationfile/stationKeywordIds.h"

namespace korval {

extern const char* const stationKeywordNames[stationKeywordCount];

}  // namespace korval
