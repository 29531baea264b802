// What `serve --watch` prints: every register with its value, as the station
// computer's operator reads it, one line each. Call it on the processing queue,
// where register values change.
#pragma once

#include <cstdio>

namespace korval {

class gstation;

void printRegisterValues(gstation& station, std::FILE* out);

}  // namespace korval
