// The machine key from the machine id file. The id is exact (it does not move with
// clocks or file systems), so one key serves: no tolerance variants are tried.
#include "users/machineKey.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "foundation/gstr.h"
#include "platform/settingsStore.h"
#include "users/securitySettings.h"

namespace korval {

namespace {

// Trims both ends. A line made only of blanks becomes empty, which readMachineId then refuses.
std::string_view withoutBlanks(std::string_view text) {
    while (!text.empty() && isBlankByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlankByte(text.back())) text.remove_suffix(1);
    return text;
}

std::string readMachineId() {
    const char* named = std::getenv("KORVAL_MACHINE_ID_FILE");
    // An empty KORVAL_MACHINE_ID_FILE counts as unset.
    const std::string path = named && *named ? named : machineIdFile;
    std::ifstream file(path);
    if (!file) throw std::runtime_error("open " + path + ": " + std::strerror(errno));
    std::string line;
    // Only the first line is read. An empty file gives an empty id and throws below.
    std::getline(file, line);
    std::string id(withoutBlanks(line));
    if (id.empty()) throw std::runtime_error(path + ": no machine id in the file");
    return id;
}

}  // namespace

gmachineKey machineKeyOf(std::string_view machineId, uint32_t first, uint32_t second) {
    // The 8-byte HMAC key holds first in bytes 0 to 3 and second in bytes 4 to 7, each big-endian.
    // For example, first 0x01020304 gives 01 02 03 04.
    std::array<uint8_t, 8> key{};
    const auto high = bigEndianBytes(first), low = bigEndianBytes(second);
    std::copy(high.begin(), high.end(), key.begin());
    std::copy(low.begin(), low.end(), key.begin() + 4);
    return hmacSha1(key, bytesOf(machineId));
}

gmachineKey machineKey(const gsettingsStore& machine) {
    // The store holds int32 values, so the default goes in cast to int32_t and comes back cast to
    // uint32_t. Both casts keep the bits, so defaults above 0x7FFFFFFF survive.
    auto constant = [&](const gkeyConstant& c) {
        return static_cast<uint32_t>(machine.readNumber(securityKey, c.name, static_cast<int32_t>(c.defaultValue)));
    };
    // The machine id file is read afresh on every call, so its errors are thrown from here each
    // time.
    return machineKeyOf(readMachineId(), constant(machineKeyConstants[0]), constant(machineKeyConstants[1]));
}

}  // namespace korval
