// Redirecting a loaded station's ports to other lines.
#include "station/lineRedirects.h"

#include "drivers/port.h"
#include "station/station.h"

namespace korval {

std::optional<std::string> redirectLines(gstation& station, const glineRedirects& redirects) {
    for (const auto& [portName, path] : redirects) {
        gport* port = station.ports().find(gstr(std::string_view(portName)));
        if (!port) return portName;
        port->redirectLine(path);
    }
    return std::nullopt;
}

}  // namespace korval
