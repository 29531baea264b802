// gregisterSettings: what users changed on one register, kept in the machine
// settings under "Register Data\<station file name>\<identifier>" so that it
// survives a restart. A value that is absent, or of another type, means the
// declared setting applies; flags equal to their default are removed, not stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/gstr.h"

namespace korval {

class gdeclarationContext;
class gsettingsStore;

// Value names: ORDER as the persisted settings table lists them.
inline constexpr std::string_view settingName = "Name";
inline constexpr std::string_view settingOnLogString = "OnLogString";
inline constexpr std::string_view settingOffLogString = "OffLogString";
inline constexpr std::string_view settingMasked = "Masked";
inline constexpr std::string_view settingResponseTime = "ResponseTime";
inline constexpr std::string_view settingInverted = "Inverted";
inline constexpr std::string_view settingCalPoints = "nCalPoints";  // and "CalPoint0"...
inline constexpr std::string_view settingLowLimit = "LowLimit";
inline constexpr std::string_view settingHighLimit = "HighLimit";

// Whether the store may hold settings of the register at all: a station that
// loads knows which registers have some, and asks the store for no others.
enum class gstoredSettings { mayExist, absent };

class gregisterSettings {
public:
    gregisterSettings(gsettingsStore& store, const gdeclarationContext& station, const gstr& identifier,
                      gstoredSettings stored = gstoredSettings::mayExist);

    // The key of every register of a station; each register's key is below it.
    static std::string stationKey(const std::string& stationFileName);
    static std::string keyOf(const std::string& stationFileName, const gstr& identifier);

    std::optional<gstr> readText(std::string_view name) const;
    std::optional<int32_t> readNumber(std::string_view name) const;
    // The stored 0 or 1, or fallback when absent.
    bool readFlag(std::string_view name, bool fallback) const;

    // What the store holds now, whatever the station knew at its load: for a writer
    // that replaces a numbered series of values.
    std::optional<int32_t> currentNumber(std::string_view name) const;

    // Failures to write are not reported: the change holds for this run.
    void writeNumber(std::string_view name, int32_t value);
    void writeText(std::string_view name, std::string_view value);
    // A removed value lets the declared setting apply again.
    void remove(std::string_view name);
    // Removes the value when it equals fallback.
    void writeFlag(std::string_view name, bool value, bool fallback);

private:
    // Built on first use: a load asks every register, and most have no settings.
    const std::string& key() const;

    gsettingsStore& store_;
    const gdeclarationContext& station_;
    gstr identifier_;
    gstoredSettings stored_;
    mutable std::string key_;
};

}  // namespace korval
