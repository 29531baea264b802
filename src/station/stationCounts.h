// countObjects: how many objects of each kind a loaded station holds, for reports.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "station/station.h"

namespace korval {

// (kind, count) pairs: ports, drivers, masks, registers by class, parameters,
// programs, requests, screens.
std::vector<std::pair<const char*, uint32_t>> countObjects(gstation& station);

}  // namespace korval
