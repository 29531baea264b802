// gdriverSettings: the key of a port's drivers and their enabled flags.
#include "drivers/driverSettings.h"

#include "drivers/driver.h"
#include "drivers/port.h"
#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

gdriverSettings::gdriverSettings(gsettingsStore& store, std::string stationFileName)
    : store_(store), stationFileName_(std::move(stationFileName)) {}

std::string gdriverSettings::keyOf(const gport& port) const {
    // For station file "plant.stn" and port "COM1", the key is "Drivers\plant.stn\COM1".
    return "Drivers\\" + stationFileName_ + "\\" + std::string(port.name().view());
}

bool gdriverSettings::readEnabled(const gport& port, const gdriver& driver) const {
    // An absent value reads as true, that is, enabled.
    return readSettingsFlag(store_, keyOf(port), driver.name().view(), true);
}

void gdriverSettings::writeEnabled(const gport& port, const gdriver& driver, bool enabled) {
    writeSettingsFlag(store_, keyOf(port), driver.name().view(), enabled, true);
}

}  // namespace korval

namespace korval {

namespace {

// The tolerance key sits under the port key, as in "Drivers\plant.stn\COM1\Tolerance".
std::string toleranceKey(const std::string& portKey) { return portKey + "\\Tolerance"; }

}  // namespace

std::optional<int32_t> gdriverSettings::readTolerance(const gport& port, const gdriver& driver) const {
    std::optional<int32_t> stored = store_.readNumber(toleranceKey(keyOf(port)), driver.name().view());
    // Only negative values are dropped: a stored 0 is a valid tolerance, read back as 0.
    return stored && *stored >= 0 ? stored : std::nullopt;
}

void gdriverSettings::writeTolerance(const gport& port, const gdriver& driver, int32_t tolerance) {
    // The value is written without a range check, so a negative tolerance written here is read
    // back as nothing.
    store_.writeNumber(toleranceKey(keyOf(port)), driver.name().view(), tolerance);
}

}  // namespace korval
