// Opening a station document: loads the file into a station model and tells the
// operator when the file is rejected. An open failure was already reported by the
// reader, and an image library the operator gave up on needs no further word.
#pragma once

#include <string>

#include "station/station.h"

namespace korval {

gloadOutcome openStation(gstation& station, const std::string& path);

// The message that reports a rejected file (%1 = its full path).
inline constexpr const char* invalidStationMessage = "Le fichier %1 n'est pas un fichier de station K.O.R.V.A.L. valide.";

}  // namespace korval
