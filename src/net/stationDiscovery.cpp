// The discovery prober and its settings.
#include "net/stationDiscovery.h"

#include <algorithm>

#include "net/datagramSocket.h"
#include "net/discoveryDatagram.h"
#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

constexpr const char* settingsKey = "Settings";
constexpr size_t rememberedSlots = 25;

}  // namespace

gdiscoverySettings gdiscoverySettings::read(const gsettingsStore& user) {
    gdiscoverySettings settings;
    settings.showLocalOnly = readSettingsFlag(user, settingsKey, "ShowLocalOnly", false);
    const std::vector<uint8_t> slots = user.readBinary(settingsKey, "RemoteHostAddresses").value_or(std::vector<uint8_t>{});
    // Slots are 4 bytes; at most 25 are read and a trailing partial slot is ignored. Bytes are
    // assembled most significant first, so 192,168,1,20 gives 0xC0A80114 in host order.
    for (size_t at = 0; at + 4 <= slots.size() && at / 4 < rememberedSlots; at += 4) {
        const uint32_t address = uint32_t(slots[at]) << 24 | uint32_t(slots[at + 1]) << 16 |
                                 uint32_t(slots[at + 2]) << 8 | slots[at + 3];
        // A zero address ends the list; slots after it are not read.
        if (address == 0) break;
        settings.rememberedHosts.push_back(address);
    }
    return settings;
}

std::vector<gsocketAddress> discoverStations(const gdiscoverySettings& settings, std::chrono::milliseconds collectFor,
                                             uint16_t port) {
    // Fixed before any probe is sent, so sending counts against collectFor.
    const auto deadline = std::chrono::steady_clock::now() + collectFor;
    fdatagramSocket socket;
    socket.open();
    if (!settings.showLocalOnly) {
        for (const uint32_t host : settings.rememberedHosts) socket.sendTo(discoveryText, discoveryLength, {host, port});
    }
    // Broadcast is enabled only after the remembered hosts were probed, just before the send to
    // address 0.
    socket.enableBroadcast();
    socket.sendTo(discoveryText, discoveryLength, {0, port});

    std::vector<gsocketAddress> found;
    char answer[discoveryLength];
    gsocketAddress sender;
    // Collects until receiveFrom returns false; a datagram that is not the probe, or a second
    // answer from the same address and port, is dropped.
    while (socket.receiveFrom(answer, discoveryLength, sender, deadline)) {
        if (isDiscoveryDatagram(answer) && std::find(found.begin(), found.end(), sender) == found.end()) {
            found.push_back(sender);
        }
    }
    return found;
}

}  // namespace korval
