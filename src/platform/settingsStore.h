// gsettingsStore: the program's settings, organised like a registry hive. Keys are
// backslash-separated paths below the program's root ("Settings\LogPort"; "" is the
// root itself), each holding named values that are 32-bit numbers, texts or byte
// strings. Key paths and value names match without regard to letter case.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korval {

// Stored in the settings files: never renumber.
enum class gsettingsType { Number = 1, Text = 2, Binary = 3 };

struct gsettingsValueName {
    std::string name;
    gsettingsType type;

    bool operator==(const gsettingsValueName&) const = default;
};

// A value of any type: a number, a text or bytes.
using gsettingsData = std::variant<int32_t, std::string, std::vector<uint8_t>>;

struct gsettingsEntry {
    std::string key;  // the path as stored, "" for the root
    std::string name;
    gsettingsData data;

    bool operator==(const gsettingsEntry&) const = default;
};

// One store object may serve several threads, and several processes may open the
// same file. Reads treat a missing value, a value of another type and a failed read
// alike: absent. Writes answer true when the store holds the change and never throw
// on a busy or locked file (callers may ignore the answer, as registry callers did).
class gsettingsStore {
public:
    // Opens or creates the store in file; throws std::runtime_error naming the failed
    // call and the reason ("sqlite3_open_v2: unable to open database file").
    explicit gsettingsStore(const std::filesystem::path& file);
    ~gsettingsStore();
    gsettingsStore(const gsettingsStore&) = delete;
    gsettingsStore& operator=(const gsettingsStore&) = delete;

    // The form in which names and key paths are compared.
    static std::string foldName(std::string_view text);

    static gsettingsStore openMachine();  // "machine.settings" in the machine folder
    static gsettingsStore openUser();     // "user.settings" in the user folder

    std::optional<int32_t> readNumber(std::string_view key, std::string_view name) const;
    int32_t readNumber(std::string_view key, std::string_view name, int32_t fallback) const;
    std::optional<std::string> readText(std::string_view key, std::string_view name) const;
    std::string readText(std::string_view key, std::string_view name, std::string_view fallback) const;
    std::optional<std::vector<uint8_t>> readBinary(std::string_view key, std::string_view name) const;
    // Whatever type the value has.
    std::optional<gsettingsData> readValue(std::string_view key, std::string_view name) const;

    // Writing creates the key and its parents; a value keeps the spelling of its name
    // and a key that of its path as first written.
    bool writeNumber(std::string_view key, std::string_view name, int32_t value);
    bool writeText(std::string_view key, std::string_view name, std::string_view value);
    bool writeBinary(std::string_view key, std::string_view name, std::span<const uint8_t> value);
    // Removing what is not there succeeds. The root key cannot be removed.
    bool deleteValue(std::string_view key, std::string_view name);
    bool deleteKey(std::string_view key);  // with every sub-key and value below it

    // In case-insensitive order, with the stored spelling.
    std::vector<std::string> subKeys(std::string_view key) const;
    std::vector<gsettingsValueName> values(std::string_view key) const;
    // Every value of key and of the keys below it, a key's values before its
    // sub-keys, in the order above; nothing when the key does not exist.
    std::vector<gsettingsEntry> listValues(std::string_view key) const;

private:
    struct Guarded;
    std::unique_ptr<Guarded> guarded_;
};

}  // namespace korval
