// korval-station serve: the headless station service.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/socketAddress.h"
#include "station/lineRedirects.h"

namespace korval {

// An uplink line opened for one run, on a device name or a path.
struct gserveUplink {
    std::string device;
    std::optional<uint8_t> address;  // none: the stored or default address
};

// The MQTT broker of one run, in place of the stored host and port.
struct gserveBroker {
    std::string host;
    std::optional<uint16_t> port;  // none: the stored port
};

struct gserveOptions {
    std::string stationPath;
    std::vector<std::string> capturePorts;                     // ports whose traffic is printed
    glineRedirects devices;                                     // port name, line opened instead
    int watchSeconds = 0;                                       // 0: register values not printed
    std::vector<std::string> programs;                         // started once the station is up
    std::vector<gserveUplink> uplinks;                         // besides those the settings open
    std::optional<gsocketAddress> listen;                      // none: the machine setting
    std::optional<gserveBroker> mqtt;                          // none: the machine settings
};

// Exit status of a service that finds its log file held by another process.
constexpr int logFileInUse = 75;

// Runs the station until SIGINT or SIGTERM, serving remote computers where
// options or the machine settings say (a port that cannot be opened is logged and
// the station runs without network), and publishing to the MQTT broker the
// options or the machine settings name (a refused password file is said on stderr
// and the station runs without it); the exit status: 0 after a clean stop,
// the loader's code when the station is rejected, 1 when the log cannot be opened
// or an --uplink device does not open,
// logFileInUse when another process holds it (the holder named on stderr), 64 for
// an option naming a port or a program the station does not have.
int serveStation(const gserveOptions& options);

}  // namespace korval
