// How the command lines (korval-station check, korval render) report a station
// file's loading: the loader's code and, for a rejected file, where loading
// stopped and why.
#pragma once

#include <string>

#include "station/station.h"

namespace korval {

void printOutcome(const std::string& path, const gloadOutcome& outcome);

}  // namespace korval
