// Password digests and random salts.
#include "users/passwordDigest.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace korval {

gsha1Digest passwordDigest(uint32_t globalSalt, uint32_t userSalt, std::string_view password) {
    const auto global = bigEndianBytes(globalSalt), user = bigEndianBytes(userSalt);
    // The input is 4 bytes of global salt, 4 bytes of user salt, then the password. For example, a
    // salt of 1 contributes 00 00 00 01.
    return sha1({global, user, bytesOf(password)});
}

uint32_t randomSalt() {
    std::array<unsigned char, 4> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) throw std::runtime_error("RAND_bytes: failed");
    // bytes[0] becomes the highest byte, so 12 34 56 78 gives 0x12345678.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

}  // namespace korval
