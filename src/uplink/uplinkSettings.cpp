// Reading and writing the uplink keys, and the address forms.
#include "uplink/uplinkSettings.h"

#include <charconv>
#include <cstdio>

#include "platform/settingsStore.h"
#include "uplink/frameReader.h"

namespace korval {

namespace {

constexpr std::string_view defaultsKey = "RERoz\\*Defaults";
constexpr std::string_view commSettings = "CommSettings";
constexpr std::string_view userLevel = "UserLevel";
constexpr std::string_view address = "Address";
constexpr std::string_view open = "Open";

// A key counts as existing only when it holds at least one value.
bool keyExists(const gsettingsStore& machine, std::string_view key) { return !machine.values(key).empty(); }

}  // namespace

std::string uplinkSettingsKey(std::string_view device) { return "RERoz\\" + std::string(device); }

std::optional<guplinkSettings> readUplinkSettings(const gsettingsStore& machine, std::string_view device,
                                                  gdefaultSettings defaults) {
    std::string key = uplinkSettingsKey(device);
    // A device without a key of its own gets nothing when defaults are not allowed. Otherwise
    // every read below goes to the defaults key.
    if (!keyExists(machine, key)) {
        if (defaults == gdefaultSettings::notAllowed) return std::nullopt;
        key = defaultsKey;
    } else if (defaults == gdefaultSettings::notAllowed && machine.readNumber(key, open, 1) == 0) {
        return std::nullopt;
    }
    guplinkSettings settings;
    settings.userLevel = machine.readNumber(key, userLevel, settings.userLevel);
    // Read as int32 and checked before narrowing, so a stored 300 or -1 is refused instead of
    // wrapping into a byte.
    const int32_t stored = machine.readNumber(key, address, settings.address);
    if (stored < 0 || stored > 0xFF || !isRerozPrintable(static_cast<uint8_t>(stored))) return std::nullopt;
    settings.address = static_cast<uint8_t>(stored);
    const std::optional<std::string> line = machine.readText(key, commSettings);
    // Absent CommSettings leaves the default line settings. Present but unreadable CommSettings
    // fails the whole read.
    if (line && !parseLineSettings(*line, settings.line)) return std::nullopt;
    return settings;
}

void writeUplinkSettings(gsettingsStore& machine, std::string_view device, const guplinkSettings& settings,
                         bool opened) {
    const std::string key = uplinkSettingsKey(device);
    // The same values go to both keys, so a device never set up starts with the last settings
    // written for any device.
    for (std::string_view to : {std::string_view(key), defaultsKey}) {
        machine.writeText(to, commSettings, formatLineSettings(settings.line));
        machine.writeNumber(to, userLevel, settings.userLevel);
        machine.writeNumber(to, address, settings.address);
    }
    machine.writeNumber(key, open, opened ? 1 : 0);
}

void writeUplinkClosed(gsettingsStore& machine, std::string_view device) {
    machine.writeNumber(uplinkSettingsKey(device), open, 0);
}

std::string formatUplinkAddress(uint8_t address) {
    char text[16];
    // For example, 0x41 gives "41h (65)". The longest form, "FFh (255)", fits in the 16 bytes.
    std::snprintf(text, sizeof text, "%02Xh (%d)", address, address);
    return text;
}

std::optional<uint8_t> parseUplinkAddress(std::string_view text, gaddressBase base) {
    unsigned value = 0;
    const int radix = base == gaddressBase::hexadecimal ? 16 : 10;
    // No sign, blanks or "0x" prefix are read: "0x7E" stops at 'x', so end falls short of the
    // text's end and the address is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, radix);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // Checked before narrowing, so hexadecimal "120" (288) is refused rather than read as 0x20.
    if (value > 0xFF || !isRerozPrintable(static_cast<uint8_t>(value))) return std::nullopt;
    return static_cast<uint8_t>(value);
}

}  // namespace korval
