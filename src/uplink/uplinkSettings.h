// The stored settings of an uplink line: under "RERoz\<device>" in the machine
// store, with "RERoz\*Defaults" for the lines never set up, and the forms in which
// an address is entered and shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "serial/lineSettings.h"

namespace korval {

class gsettingsStore;

struct guplinkSettings {
    glineSettings line;      // "CommSettings"
    int32_t userLevel = 1;   // "UserLevel": the highest level a user of the line acts with
    uint8_t address = 0x20;  // "Address": a printable character

    bool operator==(const guplinkSettings&) const = default;
};

// Whether a device without a key of its own reads "RERoz\*Defaults".
enum class gdefaultSettings { allowed, notAllowed };

std::string uplinkSettingsKey(std::string_view device);

// Nothing when the device has no key (and defaults are not allowed), when its key
// says "Open" 0 and defaults are not allowed, or when the stored address is not
// printable or the line settings do not parse. Absent values take their defaults.
std::optional<guplinkSettings> readUplinkSettings(const gsettingsStore& machine, std::string_view device,
                                                  gdefaultSettings defaults);
// The line settings, level and address to the device's key and to the defaults,
// and "Open" to the device's key.
void writeUplinkSettings(gsettingsStore& machine, std::string_view device, const guplinkSettings& settings,
                         bool opened);
// "Open" 0: the line stays closed at the next start.
void writeUplinkClosed(gsettingsStore& machine, std::string_view device);

// "%02Xh (%d)".
std::string formatUplinkAddress(uint8_t address);
// An address as entered, in hexadecimal (20 to 7E) or decimal (32 to 126); nothing
// when it is out of range or does not read.
enum class gaddressBase { hexadecimal, decimal };
std::optional<uint8_t> parseUplinkAddress(std::string_view text, gaddressBase base);

}  // namespace korval
