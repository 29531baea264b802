// gregisterSettings: the register's key and its typed values.
#include "registers/registerSettings.h"

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"
#include "stationfile/declarationContext.h"

namespace korval {

// stored_ tells whether the machine settings may hold anything for this register. The key is built
// lazily.
gregisterSettings::gregisterSettings(gsettingsStore& store, const gdeclarationContext& station,
                                     const gstr& identifier, gstoredSettings stored)
    : store_(store), station_(station), identifier_(identifier), stored_(stored) {}

const std::string& gregisterSettings::key() const {
    // The key is computed on first use and cached; an empty key_ means not yet built. For example,
    // station file "a.sta" and identifier "P1" give "Register Data\a.sta\P1".
    if (key_.empty()) key_ = keyOf(station_.fileName(), identifier_);
    return key_;
}

std::string gregisterSettings::stationKey(const std::string& stationFileName) {
    return "Register Data\\" + stationFileName;
}

std::string gregisterSettings::keyOf(const std::string& stationFileName, const gstr& identifier) {
    return stationKey(stationFileName) + "\\" + std::string(identifier.view());
}

std::optional<gstr> gregisterSettings::readText(std::string_view name) const {
    // With absent settings, the readers answer at once without touching the store, which saves a
    // query per register during loading.
    if (stored_ == gstoredSettings::absent) return std::nullopt;
    std::optional<std::string> text = store_.readText(key(), name);
    if (!text) return std::nullopt;
    return gstr(*text);
}

std::optional<int32_t> gregisterSettings::readNumber(std::string_view name) const {
    if (stored_ == gstoredSettings::absent) return std::nullopt;
    return store_.readNumber(key(), name);
}

bool gregisterSettings::readFlag(std::string_view name, bool fallback) const {
    if (stored_ == gstoredSettings::absent) return fallback;
    return readSettingsFlag(store_, key(), name, fallback);
}

// Unlike readNumber, this ignores stored_ and always queries the store.
std::optional<int32_t> gregisterSettings::currentNumber(std::string_view name) const {
    return store_.readNumber(key(), name);
}

// Writes and removals go to the store regardless of stored_.
void gregisterSettings::writeNumber(std::string_view name, int32_t value) { store_.writeNumber(key(), name, value); }

void gregisterSettings::writeText(std::string_view name, std::string_view value) {
    store_.writeText(key(), name, value);
}

void gregisterSettings::remove(std::string_view name) { store_.deleteValue(key(), name); }

// The fallback is passed through to writeSettingsFlag, matching the one readFlag uses on reading.
void gregisterSettings::writeFlag(std::string_view name, bool value, bool fallback) {
    writeSettingsFlag(store_, key(), name, value, fallback);
}

}  // namespace korval
