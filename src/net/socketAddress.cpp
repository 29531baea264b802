// Reading "HOST[:PORT]" into an IPv4 address and a port.
#include "net/socketAddress.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <charconv>

namespace korval {

std::string gsocketAddress::text() const {
    // ipv4 is kept in host order, so it goes back to network order before inet_ntop formats it.
    in_addr address{htonl(ipv4)};
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, dotted, sizeof dotted);
    return std::string(dotted) + ":" + std::to_string(port);
}

namespace {

std::optional<uint32_t> lookUp(const std::string& host) {
    in_addr dotted{};
    // A dotted address is taken as it is, with no resolver query.
    if (inet_pton(AF_INET, host.c_str(), &dotted) == 1) return ntohl(dotted.s_addr);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first IPv4 result is used; a failed lookup or an empty list gives nothing.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    const uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return address;
}

}  // namespace

std::optional<gsocketAddress> resolveAddress(std::string_view text, uint16_t defaultPort) {
    gsocketAddress address;
    address.port = defaultPort;
    // The last colon splits off the port: "station:8701" gives host "station" and port 8701;
    // without a colon defaultPort stays.
    const size_t colon = text.rfind(':');
    std::string_view host = text;
    if (colon != std::string_view::npos) {
        const std::string_view digits = text.substr(colon + 1);
        uint32_t port = 0;
        const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // The port must be all digits and at most 65535: "h:", "h:80x" and "h:70000" are refused.
        if (digits.empty() || fault != std::errc() || end != digits.data() + digits.size() || port > 65535) {
            return std::nullopt;
        }
        address.port = uint16_t(port);
        host = text.substr(0, colon);
    }
    // ":80" leaves an empty host and is refused.
    if (host.empty()) return std::nullopt;
    const std::optional<uint32_t> ipv4 = lookUp(std::string(host));
    if (!ipv4) return std::nullopt;
    address.ipv4 = *ipv4;
    return address;
}

}  // namespace korval
