// The two name hash policies.
#include "foundation/nameHash.h"

#include <bit>

namespace korval {

uint32_t hashName(std::string_view name) {
    uint32_t h = 0x0AAAAAAAu;
    for (char c : name) {
        // Each byte is sign-extended, so one of 0x80 or above xors ones into the high bits, which
        // shapes bucket order.
        h = std::rotl(h, 5) ^ static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return h;
}

uint32_t hashNameNoCase(std::string_view name) {
    uint32_t h = 0xAAAAAAAAu;
    // Masking with 0x5F clears bit 5, so ASCII letters of either case hash alike.
    for (char c : name) h = std::rotl(h, 5) ^ (static_cast<unsigned char>(c) & 0x5Fu);
    return h;
}

const gnameHashPolicy gnameHashPolicy::instance;
const gnameHashPolicyNoCase gnameHashPolicyNoCase::instance;

}  // namespace korval
