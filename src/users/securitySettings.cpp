// Reading the levels, the network options and the built-in password from the
// machine settings store.
#include "users/securitySettings.h"

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

// Reads the levels in privilegeSettings order, so levels_[i] holds the privilege whose enum value
// is i+1. A level missing from the store takes that row's defaultLevel: with no SetNameLevel
// stored, setName gets 4.
gprivilegeLevels::gprivilegeLevels(const gsettingsStore& machine) {
    for (size_t i = 0; i < levels_.size(); ++i) {
        levels_[i] = machine.readNumber(securityKey, privilegeSettings[i].name, privilegeSettings[i].defaultLevel);
    }
}

// Turns the 1-based enum into a 0-based index: acknowledge (1) gives 0 and uplinkPort (11) gives
// 10. Values 0 or 12 and above throw the constant text before any element is touched.
size_t gprivilegeLevels::indexOf(gprivilege privilege) {
    const auto index = static_cast<int32_t>(privilege);
    if (index < 1 || index > privilegeCount) throw "privilege out of range in gprivilegeLevels";
    return static_cast<size_t>(index - 1);
}

// Each element is a std::atomic, so a reader on any thread needs no lock while setLevel changes
// another entry.
int32_t gprivilegeLevels::levelOf(gprivilege privilege) const { return levels_[indexOf(privilege)]; }

// This changes memory only. The store keeps its old value until writePrivilegeLevel.
void gprivilegeLevels::setLevel(gprivilege privilege, int32_t level) { levels_[indexOf(privilege)] = level; }

bool writePrivilegeLevel(gsettingsStore& machine, gprivilege privilege, int32_t level) {
    // Finds the setting name by the same value-minus-one rule as indexOf, so control (2) writes
    // ControlLevel.
    return machine.writeNumber(securityKey, privilegeSettings[static_cast<size_t>(privilege) - 1].name, level);
}

// The options by their names and defaults, for reading and writing alike.
namespace {
// Each row pairs a setting name and its default with a pointer to the member it fills. The
// constructor and writeNetworkOptions walk the same table, so they always agree on names and
// defaults.
struct networkOption {
    const char* name;
    bool fallback;
    bool gnetworkOptions::*field;
};
constexpr networkOption networkOptionTable[] = {
    {"AllowConnect", true, &gnetworkOptions::allowConnect},
    {"ConnectAuthentication", false, &gnetworkOptions::connectAuthentication},
    {"AllowSignOn", true, &gnetworkOptions::allowSignOn},
    {"AllowRtsRequests", false, &gnetworkOptions::allowRtsRequests},
};
}  // namespace

gnetworkOptions::gnetworkOptions(const gsettingsStore& machine) {
    for (const networkOption& option : networkOptionTable) {
        // this->*option.field picks the member named by the row. The row's fallback is passed for
        // a value the store lacks.
        this->*option.field = readSettingsFlag(machine, securityKey, option.name, option.fallback);
    }
}

void writeNetworkOptions(gsettingsStore& machine, const gnetworkOptions& options) {
    for (const networkOption& option : networkOptionTable) {
        // The fallback goes along as well; the header says an option equal to its default is
        // removed rather than stored.
        writeSettingsFlag(machine, securityKey, option.name, options.*option.field, option.fallback);
    }
}

std::string builtInPassword(const gsettingsStore& machine) {
    // A missing setting reads as "", so it falls back like any text shorter than five characters.
    std::string stored = machine.readText(securityKey, defaultPasswordName, "");
    // A stored "abcd" is ignored; "abcde" is used.
    return stored.size() >= 5 ? stored : std::string(builtInDefaultPassword);
}

}  // namespace korval
