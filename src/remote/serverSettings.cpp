// gserverSettings from the machine store.
#include "remote/serverSettings.h"

#include <algorithm>

#include "platform/settingsStore.h"

namespace korval {

// Each stored value is read with its default as the fallback and then clamped, so a missing,
// absurd or negative entry still gives a usable setting.
gserverSettings gserverSettings::read(const gsettingsStore& machine) {
    gserverSettings settings;
    // Clamps the stored or fallback number into [low, high]: a stored ConnectionLimit of 0 becomes
    // 1, and one of 10000 becomes 4096.
    auto number = [&](const char* name, int32_t fallback, int32_t low, int32_t high) {
        return std::clamp(machine.readNumber(networkSettingsKey, name, fallback), low, high);
    };
    auto milliseconds = [&](const char* name, std::chrono::milliseconds fallback) {
        // Timeouts are kept between 100 ms and one hour; a stored HandshakeTimeoutMs of 50 becomes
        // 100 ms.
        return std::chrono::milliseconds(number(name, int32_t(fallback.count()), 100, 3600000));
    };
    // The 0–65535 bound keeps the uint16_t cast from wrapping.
    settings.listenOn.port = uint16_t(number("Port", stationPort, 0, 65535));
    settings.connectionLimit = uint32_t(number("ConnectionLimit", int32_t(settings.connectionLimit), 1, 4096));
    settings.handshakeTimeout = milliseconds("HandshakeTimeoutMs", settings.handshakeTimeout);
    settings.messageTimeout = milliseconds("MessageTimeoutMs", settings.messageTimeout);
    settings.idleTimeout = milliseconds("IdleTimeoutMs", settings.idleTimeout);
    // Stored in KiB: the 4 MiB default is offered as 4096, clamped to 64..1048576, then shifted
    // back to bytes, so a stored 100 gives 102400 bytes.
    settings.outputLimit = size_t(number("OutputLimitKiB", int32_t(settings.outputLimit >> 10), 64, 1 << 20)) << 10;
    return settings;
}

}  // namespace korval
