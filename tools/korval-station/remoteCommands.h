// korval-station watch and rts: a remote computer on the command line.
//   watch HOST[:PORT] [--user NAME] [--version N]
//   rts HOST[:PORT] PROGRAM [PARAMETER ...]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/socketAddress.h"

namespace korval {

struct gwatchOptions {
    gsocketAddress station;
    std::string user;  // empty: nobody signs on
    uint32_t version = 0;  // 0: the current protocol version
};

// Prints the station's registers, then each change and event as a line, until
// SIGINT or SIGTERM (status 0), the station shutting down (0) or the connection
// failing (1). Lines on standard input act: "ack SCREEN", "signoff".
int watchStation(const gwatchOptions& options);

// Sends one remote request: the answers on stdout; status 0 when the program ended
// without an error answer, 1 otherwise (its error, refusal or the fault on stderr).
int sendRequest(const gsocketAddress& station, const std::string& program, const std::vector<std::string>& parameters);

}  // namespace korval
