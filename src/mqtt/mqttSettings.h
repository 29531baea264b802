// gmqttSettings: where and how the station publishes to an MQTT broker, kept in
// the machine store under "Settings\Mqtt" (an empty "Host" publishes nothing), and
// the broker password, which lives only in a file readable by the service's user.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korval {

class gsettingsStore;

struct gmqttSettings {
    std::string host;                 // "Host"; empty: no bridge
    uint16_t port = 1883;             // "Port" (8883 is usual with TLS)
    std::string prefix = "korval";    // "Prefix": the first topic levels, '/' allowed
    std::string stationName;          // "StationName"; empty: the station file's name
    std::string clientId;             // "ClientId"; empty: "korval-" and the station name
    int32_t keepAliveSeconds = 60;    // "KeepAliveSeconds"
    int32_t qos = 1;                  // "QoS" of the register states and the status, 0 to 2
    std::string caFile;               // "CaFile": TLS with the broker checked against it
    std::string userName;             // "UserName"; empty: no credentials
    std::string passwordFile;         // "PasswordFile": the password, alone on its first line

    // The stored values, numbers kept within their bounds; absent ones as above. A
    // prefix with '+' or '#' or a '/' at either end is not a topic: "korval" stands.
    static gmqttSettings read(const gsettingsStore& machine);
    bool enabled() const { return !host.empty(); }
};

inline constexpr const char* mqttSettingsKey = "Settings\\Mqtt";

// The password file's first line, or why it is refused: a file that does not
// open, or one that is not owned by the service's user or that its group or
// others may read or write.
struct gpasswordFile {
    std::optional<std::string> password;
    std::string fault;  // English, for the service's standard error
};
gpasswordFile readPasswordFile(const std::string& path);

}  // namespace korval
