// Serial device enumeration from the kernel's tty class folder.
#include "serial/serialDevices.h"

#include <algorithm>
#include <fstream>

namespace korval {

namespace {

namespace fs = std::filesystem;

// Serial-core ports publish their UART type; 0 is a slot with nothing behind it.
bool isEmptyUartSlot(const fs::path& entry) {
    std::ifstream type(entry / "type");
    int value = -1;
    return type >> value && value == 0;
}

bool isBackedByDevice(const fs::path& entry) {
    std::error_code error;
    return fs::exists(entry / "device", error) && !isEmptyUartSlot(entry);
}

}  // namespace

std::vector<std::string> enumerateSerialDevices(const fs::path& ttyClassFolder) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(ttyClassFolder, error), end; !error && it != end; it.increment(error)) {
        if (isBackedByDevice(it->path())) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace korval
