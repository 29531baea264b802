// The set of uplink lines: start-up, lines for one run, closing.
#include "uplink/uplinkLines.h"

namespace korval {

// Each device gets a line through line() even when its settings do not read, so lines() lists
// every device found. Only devices whose own key reads successfully are opened.
void guplinkLines::startAll(const std::vector<std::string>& devices) {
    for (const std::string& device : devices) {
        guplinkLine& uplink = line(device);
        if (const auto settings = readUplinkSettings(machine_, device, gdefaultSettings::notAllowed)) {
            uplink.open(*settings, gsaveSettings::dontSave);
        }
    }
}

// When readUplinkSettings answers nothing (for example a stored address or CommSettings that does
// not read), guplinkSettings{} is used instead, with level 1 and address 0x20.
bool guplinkLines::openForRun(const std::string& device, std::optional<uint8_t> address) {
    guplinkSettings settings =
        readUplinkSettings(machine_, device, gdefaultSettings::allowed).value_or(guplinkSettings{});
    if (address) settings.address = *address;
    return line(device).open(settings, gsaveSettings::dontSave);
}

// A linear search by device name, so the same name always returns the same line. The unique_ptr
// keeps each line's address fixed when lines_ grows.
guplinkLine& guplinkLines::line(const std::string& device) {
    for (const auto& uplink : lines_) {
        if (uplink->device() == device) return *uplink;
    }
    lines_.push_back(std::make_unique<guplinkLine>(device, commands_, events_, machine_));
    return *lines_.back();
}

void guplinkLines::closeAll() {
    for (const auto& uplink : lines_) uplink->close(gcloseKind::forNow);
}

}  // namespace korval
