// replaceFile: a file written whole or not at all. The bytes go to a new file
// beside it, which is synced and then renamed over it, and the folder is synced,
// so that a crash at any moment leaves either the old file or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace korval {

// Nothing when the file holds bytes; else the failed call, the path and the
// reason ("rename /var/lib/korval/users: Permission denied"), the old file being
// untouched. The new file is readable and writable by its owner alone. A crash
// may leave the aside file ("NAME.XXXXXX") behind, never a part of the file.
std::optional<std::string> replaceFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

}  // namespace korval
