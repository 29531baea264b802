// Reading the levels, the network options and the built-in password from the
// machine settings store.
#include "users/securitySettings.h"

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

gprivilegeLevels::gprivilegeLevels(const gsettingsStore& machine) {
    for (size_t i = 0; i < levels_.size(); ++i) {
        levels_[i] = machine.readNumber(securityKey, privilegeSettings[i].name, privilegeSettings[i].defaultLevel);
    }
}

int32_t gprivilegeLevels::levelOf(gprivilege privilege) const {
    const auto index = static_cast<int32_t>(privilege);
    if (index < 1 || index > privilegeCount) throw "privilege out of range in gprivilegeLevels::levelOf()";
    return levels_[static_cast<size_t>(index - 1)];
}

gnetworkOptions::gnetworkOptions(const gsettingsStore& machine)
    : allowConnect(readSettingsFlag(machine, securityKey, "AllowConnect", true)),
      connectAuthentication(readSettingsFlag(machine, securityKey, "ConnectAuthentication", false)),
      allowSignOn(readSettingsFlag(machine, securityKey, "AllowSignOn", true)),
      allowRtsRequests(readSettingsFlag(machine, securityKey, "AllowRtsRequests", false)) {}

std::string builtInPassword(const gsettingsStore& machine) {
    std::string stored = machine.readText(securityKey, defaultPasswordName, "");
    return stored.size() >= 5 ? stored : std::string(builtInDefaultPassword);
}

}  // namespace korval
