// Lines opened instead of the ones a station declares: a port given another device
// (a simulator's pseudo-terminal, a line the integrator tries out) before it starts.
// The headless service and the desktop application take them from the command line.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korval {

class gstation;

// Port name, then the line opened instead.
using glineRedirects = std::vector<std::pair<std::string, std::string>>;

// Redirects every named port of the loaded station; the first name the station has
// no port for stops there and is answered.
std::optional<std::string> redirectLines(gstation& station, const glineRedirects& redirects);

}  // namespace korval
