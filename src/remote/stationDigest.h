// The station digest a station announces in the new handshake: SHA-1 of a
// 280-byte block describing its station file (creation and last-write times as
// 64-bit file times, the length, the full path), so that a remote computer's cache
// of the station is known to be stale whenever the file was edited, replaced or moved.
#pragma once

#include <string>

#include "users/sha1.h"

namespace korval {

// Linux keeps no creation time everywhere: the inode's change time stands in.
// A file that cannot be read gives the digest of its path alone.
gsha1Digest stationDigest(const std::string& path);

}  // namespace korval
