// What `serve --watch` and `watch` print: every register with its value, as the
// station computer's operator reads it, one line each. Call it where register
// values change (the processing queue, a remote copy's connection thread).
#pragma once

#include <cstdio>
#include <string>

namespace korval {

class gregister;
class gstation;

void printRegisterValues(gstation& station, std::FILE* out);
// "  NAME = VALUE STATES", without a line end.
std::string registerLine(gregister& reg);

}  // namespace korval
