// The machine key: the 20 bytes that seal the user table to this computer, so that
// the file cannot be copied to another one or edited outside the program. Built
// from the computer's machine id whenever it is needed, never stored.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "users/sha1.h"

namespace korval {

class gsettingsStore;

using gmachineKey = gsha1Digest;

// The file of the machine id; KORVAL_MACHINE_ID_FILE names another (for tests).
inline constexpr const char* machineIdFile = "/etc/machine-id";

// The two constants of the key: numbers under "Security", by default these.
struct gkeyConstant {
    std::string_view name;
    uint32_t defaultValue;
};
inline constexpr std::array<gkeyConstant, 2> machineKeyConstants{{
    {"MachineKeyConstant1", 0x4b4f5256u},
    {"MachineKeyConstant2", 0x9e3779b9u},
}};

// HMAC-SHA1 of the machine id under the two constants, each 4 bytes big-endian.
gmachineKey machineKeyOf(std::string_view machineId, uint32_t first, uint32_t second);

// The key of this computer (the first line of the machine id file, without its
// blanks) with the stored constants. Throws std::runtime_error
// naming the file when the machine id cannot be read or is empty.
gmachineKey machineKey(const gsettingsStore& machine);

}  // namespace korval
