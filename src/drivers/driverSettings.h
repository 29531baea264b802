// gdriverSettings: the drivers a user disabled, kept in the machine settings so
// that the disabling survives a restart: under "Drivers\<station file name>\<port
// identifier>", a 32-bit value named by the driver's identifier, 0 while the user
// has the driver disabled and absent (read as enabled) otherwise. A user's
// tolerance of communication faults is kept beside it, under the port's key and
// "Tolerance", a 32-bit value named by the driver's identifier.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korval {

class gdriver;
class gport;
class gsettingsStore;

class gdriverSettings {
public:
    gdriverSettings(gsettingsStore& store, std::string stationFileName);

    std::string keyOf(const gport& port) const;

    bool readEnabled(const gport& port, const gdriver& driver) const;
    // Enabling removes the value; failures to write are not reported.
    void writeEnabled(const gport& port, const gdriver& driver, bool enabled);
    // Nothing when no user set one (or the stored one is negative).
    std::optional<int32_t> readTolerance(const gport& port, const gdriver& driver) const;
    void writeTolerance(const gport& port, const gdriver& driver, int32_t tolerance);

private:
    gsettingsStore& store_;
    std::string stationFileName_;
};

}  // namespace korval
