// Password digests and the salts that go into them. The station computer keeps
// one global salt and a salt per user; the same digest is what a remote computer
// sends when it signs on, computed from the two salts the station gave it.
#pragma once

#include <cstdint>
#include <string_view>

#include "users/sha1.h"

namespace korval {

// SHA-1 of the global salt (4 bytes, big-endian), the user's salt (the same) and
// the password's bytes, without a terminator.
gsha1Digest passwordDigest(uint32_t globalSalt, uint32_t userSalt, std::string_view password);

// A salt from the operating system's random source (a clock-seeded generator
// would let a salt be guessed from the time a user was made). Throws
// std::runtime_error when the source fails.
uint32_t randomSalt();

}  // namespace korval
