// SHA-1 (FIPS 180-1) through OpenSSL's libcrypto: the digest of passwords, of the
// user table's integrity value and of the machine key, and the constant-time
// comparison that every check of a digest goes through.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace korval {

using gsha1Digest = std::array<uint8_t, 20>;

// The digest of the parts one after another, as if they were one byte string.
// Throws std::runtime_error naming the libcrypto call that failed.
gsha1Digest sha1(std::initializer_list<std::span<const uint8_t>> parts);
// HMAC-SHA1 of data under key.
gsha1Digest hmacSha1(std::span<const uint8_t> key, std::span<const uint8_t> data);

// Compares in a time that does not depend on where the digests differ.
bool sameDigest(const gsha1Digest& a, const gsha1Digest& b);

// The byte strings that go into digests.
inline std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::array<uint8_t, 4> bigEndianBytes(uint32_t value) {
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

}  // namespace korval
