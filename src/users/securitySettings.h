// What the machine settings store keeps under "Security": the level each operator
// action needs, the network security options, the global salt and the built-in
// user's default password (the machine key's constants are in machineKey.h).
// Read when the security of the station is set up; the levels also change while it
// runs, from the dialog that edits them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

class gsettingsStore;

inline constexpr const char* securityKey = "Security";
inline constexpr const char* globalSaltName = "Salt";
// A text; when it holds at least five characters it replaces builtInDefaultPassword.
inline constexpr const char* defaultPasswordName = "DefaultPassword";
// Five control characters, which nobody types by chance: the built-in user must be
// given a password of its own (korval-station serve says so while it has not).
inline constexpr std::string_view builtInDefaultPassword = "\x0b\x1d\x05\x12\x17";

// Operator actions by the index the script function USRPRV% gives them, 1 first.
// ORDER PRIVILEGES: privilegeSettings lists their setting names in this order.
enum class gprivilege : int32_t {
    acknowledge = 1,
    control,
    diagnostics,
    disableDriver,
    mask,
    calibrate,
    setLimits,
    setResponseTime,
    setName,
    logFile,
    uplinkPort,
};
inline constexpr int32_t privilegeCount = 11;

struct gprivilegeSetting {
    std::string_view name;
    int32_t defaultLevel;
};
// ORDER PRIVILEGES
inline constexpr std::array<gprivilegeSetting, privilegeCount> privilegeSettings{{
    {"AcknowledgeLevel", 2},
    {"ControlLevel", 2},
    {"DiagnosticsLevel", 2},
    {"DisableDriverLevel", 3},
    {"MaskLevel", 2},
    {"CalibrateLevel", 3},
    {"SetLimitsLevel", 3},
    {"SetResponseTimeLevel", 3},
    {"SetNameLevel", 4},
    {"LogFileLevel", 4},
    {"UplinkPortLevel", 4},
}};

// The level each action needs, as stored (numbers under "Security") or by default.
// Any thread reads a level while the administrator's dialog changes another.
class gprivilegeLevels {
public:
    explicit gprivilegeLevels(const gsettingsStore& machine);
    // Throws a constant text for a value outside the eleven privileges.
    int32_t levelOf(gprivilege privilege) const;
    // Takes effect at once; the caller stores it (writePrivilegeLevel).
    void setLevel(gprivilege privilege, int32_t level);

private:
    static size_t indexOf(gprivilege privilege);
    std::array<std::atomic<int32_t>, privilegeCount> levels_{};
};

// Stores a level under its name; false when the store could not be written.
bool writePrivilegeLevel(gsettingsStore& machine, gprivilege privilege, int32_t level);

// Numbers under "Security", any value but 0 meaning on.
struct gnetworkOptions {
    bool allowConnect = true;            // AllowConnect: remote computers may monitor this station
    bool connectAuthentication = false;  // ConnectAuthentication: they sign on before monitoring
    bool allowSignOn = true;             // AllowSignOn: users may sign on from remote computers
    bool allowRtsRequests = false;       // AllowRtsRequests: other computers may run remote commands

    explicit gnetworkOptions(const gsettingsStore& machine);
    bool operator==(const gnetworkOptions&) const = default;
};

// Stores the four options, each removed while it has its default value; they are
// read when the station's security is next set up.
void writeNetworkOptions(gsettingsStore& machine, const gnetworkOptions& options);

// The built-in user's password when it is created: the stored DefaultPassword
// when it has five characters or more, else builtInDefaultPassword.
std::string builtInPassword(const gsettingsStore& machine);

}  // namespace korval
