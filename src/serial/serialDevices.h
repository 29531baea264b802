// The serial devices offered in port choices: the tty devices of the system that
// are backed by hardware, by the bare names that DEVICE accepts.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korval {

// Entries of the tty class folder with a device behind them, leaving out UART
// slots that no hardware answered (their type is 0); sorted by name. A folder
// that cannot be read gives what was listed before the error.
std::vector<std::string> enumerateSerialDevices(const std::filesystem::path& ttyClassFolder = "/sys/class/tty");

}  // namespace korval
