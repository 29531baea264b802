// The station keyword table: built once before any station is loaded and never
// changed. Lookup ignores letter case.
#pragma once

#include <string_view>

#include "stationfile/stationKeywordIds.h"

namespace korval {

// The id of the keyword spelt name in any case, or -1.
int32_t lookupStationKeyword(std::string_view name);
const char* stationKeywordName(int32_t id);

}  // namespace korval
