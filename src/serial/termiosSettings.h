// The termios form of line settings: raw bytes both ways with the speed, frame and
// flow control of glineSettings. Kept apart from the device so that what a line is
// asked for can be checked where a device (a pseudo-terminal) would ignore part of it.
#pragma once

#include <termios.h>

#include <string>

#include "serial/lineSettings.h"

namespace korval {

// Changes line, read from the device, to the settings. False, with error naming
// the setting at fault ("baud rate 12345: Invalid argument"), for a speed or a
// character size the system does not offer; line is then unchanged.
bool applyLineSettings(const glineSettings& settings, termios& line, std::string& error);

}  // namespace korval
