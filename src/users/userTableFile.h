// The user table file "users" in the machine folder, without a header: per user in
// table order, the name and a zero byte, salt (4 bytes little-endian), digest (20),
// level (1 byte, 5 for the built-in user), sign-on period in ms (4, little-endian);
// then the integrity value, SHA-1 of the records followed by the machine key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "users/machineKey.h"
#include "users/user.h"

namespace korval {

// Why a file was refused, in the order the parser meets them.
enum class guserTableFault {
    none,
    tooLarge,          // above maximumUserTableSize
    tooShort,          // 50 bytes or fewer
    unterminatedName,  // no zero byte after a name
    truncatedRecord,   // fewer than 49 bytes after a name's zero byte
    badLevel,          // a level byte outside 1 to 5
    secondBuiltIn,     // a second record of level 5
    duplicateName,
    noBuiltIn,
    badIntegrity,      // written on another computer, or changed outside the program
};

// Far above any station's users (a record takes at least 30 bytes).
inline constexpr size_t maximumUserTableSize = 1 << 20;

// "users" in the machine folder.
std::filesystem::path userTablePath();

std::vector<uint8_t> userTableImage(const guserTable& users, const gmachineKey& key);
// SHA-1 of the records followed by the key.
gsha1Digest integrityValue(std::span<const uint8_t> records, const gmachineKey& key);

// Fills users (emptied first) from a file image; on a fault users is left empty.
guserTableFault parseUserTable(std::span<const uint8_t> image, const gmachineKey& key, guserTable& users);

// The file's bytes, reading no further once maximumUserTableSize is passed;
// nothing when there is no file. Throws std::runtime_error naming the call, the file and the reason when
// it exists but cannot be read.
std::optional<std::vector<uint8_t>> readUserTableFile(const std::filesystem::path& file);

}  // namespace korval
