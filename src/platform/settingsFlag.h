// Flags kept in the settings store as 32-bit numbers, 0 or 1, stored only while
// they differ from their default: a removed flag means the default applies again.
#pragma once

#include <string_view>

namespace korval {

class gsettingsStore;

// The stored flag (any non-zero number is set), or fallback when the value is
// absent or not a number.
bool readSettingsFlag(const gsettingsStore& store, std::string_view key, std::string_view name, bool fallback);

// Removes the value when flag equals fallback, else stores 0 or 1. Failures to write
// are not reported: the change holds for this run.
void writeSettingsFlag(gsettingsStore& store, std::string_view key, std::string_view name, bool flag, bool fallback);

}  // namespace korval
