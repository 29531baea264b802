// Flags with a default in the settings store.
#include "platform/settingsFlag.h"

#include "platform/settingsStore.h"

namespace korval {

// A value of another type reads as absent and so yields fallback; a stored 2 reads as set.
bool readSettingsFlag(const gsettingsStore& store, std::string_view key, std::string_view name, bool fallback) {
    std::optional<int32_t> stored = store.readNumber(key, name);
    return stored ? *stored != 0 : fallback;
}

void writeSettingsFlag(gsettingsStore& store, std::string_view key, std::string_view name, bool flag, bool fallback) {
    // Only flags that differ from their default stay stored, so a later change of default reaches
    // every other one.
    if (flag == fallback) {
        store.deleteValue(key, name);
    } else {
        store.writeNumber(key, name, flag ? 1 : 0);
    }
}

}  // namespace korval
