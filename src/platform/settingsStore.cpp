// gsettingsStore on SQLite. A key is a row named by its folded path (its identity,
// compared byte for byte), with its parent's folded path and its own name as first
// spelled; a value is a row of its key's folded path, its folded and spelled names,
// its type and its data. The root key "" exists without a row.
#include "platform/settingsStore.h"

#include <algorithm>
#include <mutex>
#include <variant>

#include "foundation/gguarded.h"
#include "platform/korvalPaths.h"
#include "platform/sqliteConnection.h"

namespace korval {

namespace {

// Both tables are WITHOUT ROWID, so rows are stored in primary-key order; the parent index serves
// the sub-key listing, which filters by parent and sorts by folded path. A value names its key
// only by folded path: writing creates the key rows in the same transaction. IF NOT EXISTS makes
// running this against an existing file harmless.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS settingsKeys(
    folded TEXT PRIMARY KEY,
    parent TEXT NOT NULL,
    name TEXT NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS settingsKeysByParent ON settingsKeys(parent, folded);
CREATE TABLE IF NOT EXISTS settingsValues(
    keyFolded TEXT NOT NULL,
    folded TEXT NOT NULL,
    name TEXT NOT NULL,
    type INTEGER NOT NULL,
    data BLOB,
    PRIMARY KEY(keyFolded, folded)
) WITHOUT ROWID;
)sql";

using settingsData = std::variant<int32_t, std::string_view, std::span<const uint8_t>>;

// std::visit in upsertValue calls these on the held alternative to pick the type code stored
// beside the data.
gsettingsType typeOf(int32_t) { return gsettingsType::Number; }
gsettingsType typeOf(std::string_view) { return gsettingsType::Text; }
gsettingsType typeOf(std::span<const uint8_t>) { return gsettingsType::Binary; }

// ASCII letters and the Latin-1 letters of UTF-8 (À to Þ but ×) fold to lower case;
// every other byte matches only itself.
std::string fold(std::string_view text) {
    // Folding works in place on a copy and never changes the length, since each folded letter
    // keeps its byte count.
    std::string folded(text);
    for (size_t i = 0; i < folded.size(); ++i) {
        auto byte = static_cast<unsigned char>(folded[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded[i] = static_cast<char>(byte + 0x20);
        } else if (byte == 0xC3 && i + 1 < folded.size()) {
            auto next = static_cast<unsigned char>(folded[++i]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97) folded[i] = static_cast<char>(next + 0x20);
        }
    }
    return folded;
}

// A key path as its names; doubled, leading and trailing backslashes are ignored.
class keyPath {
public:
    // Splits at each backslash and skips empty pieces, so "\Settings\\LogPort\" gives Settings and
    // LogPort. The names are views into key, whose text must outlive this object.
    explicit keyPath(std::string_view key) {
        while (!key.empty()) {
            size_t end = std::min(key.find('\\'), key.size());
            if (end > 0) names_.push_back(key.substr(0, end));
            key.remove_prefix(std::min(end + 1, key.size()));
        }
    }

    size_t depth() const { return names_.size(); }
    // Levels count from 1, the first name; level 0 is the root, which has no name.
    std::string_view name(size_t level) const { return names_[level - 1]; }
    std::string folded() const { return folded(depth()); }
    // The folded path of the ancestor at level (0 is the root).
    std::string folded(size_t level) const {
        // Joins the first level names, folded, with backslashes: for Settings and LogPort, level 1
        // gives "settings", level 2 "settings\logport" and level 0 "".
        std::string path;
        for (size_t i = 0; i < level; ++i) {
            if (i > 0) path += '\\';
            path += fold(names_[i]);
        }
        return path;
    }

private:
    std::vector<std::string_view> names_;
};

using Run = gsqliteStatement::Run;

// The value in column of a row whose type is in the column before it.
gsettingsData dataAt(const Run& run, int column) {
    // The stored type code picks the variant alternative; Binary and any code outside the enum
    // both read the column as bytes.
    switch (static_cast<gsettingsType>(run.number(column - 1))) {
    case gsettingsType::Number: return static_cast<int32_t>(run.number(column));
    case gsettingsType::Text: return run.text(column);
    case gsettingsType::Binary: break;
    }
    return run.bytes(column);
}

// The store's SQL, used by one thread at a time.
class settingsDatabase {
public:
    // A key insert that meets an existing path does nothing and a value upsert changes only type
    // and data, which is how a key and a value keep their first spelling.
    explicit settingsDatabase(const std::filesystem::path& file)
        : connection_(file, schema),
          insertKey_(connection_, "INSERT INTO settingsKeys(folded, parent, name) VALUES(?1, ?2, ?3) "
                                  "ON CONFLICT(folded) DO NOTHING"),
          upsertValue_(connection_, "INSERT INTO settingsValues(keyFolded, folded, name, type, data) "
                                    "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(keyFolded, folded) "
                                    "DO UPDATE SET type = excluded.type, data = excluded.data"),
          selectValue_(connection_, "SELECT type, data FROM settingsValues WHERE keyFolded = ?1 AND folded = ?2"),
          removeValue_(connection_, "DELETE FROM settingsValues WHERE keyFolded = ?1 AND folded = ?2"),
          // A key and all below it: its folded path, then the paths that continue it
          // with a backslash, which sort from "path\" up to "path]" (']' follows '\').
          removeKeys_(connection_, "DELETE FROM settingsKeys WHERE folded = ?1 "
                                   "OR (folded >= (?1 || '\\') AND folded < (?1 || ']'))"),
          removeKeyValues_(connection_, "DELETE FROM settingsValues WHERE keyFolded = ?1 "
                                        "OR (keyFolded >= (?1 || '\\') AND keyFolded < (?1 || ']'))"),
          selectKeyName_(connection_, "SELECT name FROM settingsKeys WHERE folded = ?1"),
          selectSubKeys_(connection_, "SELECT name FROM settingsKeys WHERE parent = ?1 ORDER BY folded"),
          selectValues_(connection_,
                        "SELECT name, type, data FROM settingsValues WHERE keyFolded = ?1 ORDER BY folded") {}

    // A row whose stored type differs from the one asked for reads as absent, so a text value read
    // as a number gives nothing; extract takes the data from column 1.
    template <class Value, class Extract>
    std::optional<Value> read(std::string_view key, std::string_view name, gsettingsType type, Extract extract) {
        auto run = selectValue_.run();
        run.bind(keyPath(key).folded()).bind(fold(name));
        if (!run.nextRow() || run.number(0) != static_cast<int64_t>(type)) return std::nullopt;
        return extract(run);
    }

    // Unlike read, no type is required: column 0 tells dataAt which alternative to build.
    std::optional<gsettingsData> readAny(std::string_view key, std::string_view name) {
        auto run = selectValue_.run();
        run.bind(keyPath(key).folded()).bind(fold(name));
        if (!run.nextRow()) return std::nullopt;
        return dataAt(run, 1);
    }

    bool write(std::string_view key, std::string_view name, settingsData data) {
        // Creating the ancestors and upserting the value share one write transaction; the && skips
        // the upsert when a key insert fails.
        keyPath path(key);
        return connection_.writeTransaction([&] { return createKey(path) && upsertValue(path, name, data); });
    }

    bool removeValue(std::string_view key, std::string_view name) {
        // A DELETE that matches no row still succeeds, so removing an absent value succeeds. The
        // key row stays even when its last value goes.
        return removeValue_.run().bind(keyPath(key).folded()).bind(fold(name)).finish();
    }

    bool removeKey(std::string_view key) {
        keyPath path(key);
        // Depth 0 covers "" and any path made only of backslashes: both name the root.
        if (path.depth() == 0) return false;
        std::string folded = path.folded();
        // For "a" both deletes take "a", "a\b" and "a\b\c" but not "ab" or "a!", since b sorts
        // after ']' and ! before '\'. Values are removed only when removing the keys succeeded.
        return connection_.writeTransaction([&] {
            return removeKeys_.run().bind(folded).finish() && removeKeyValues_.run().bind(folded).finish();
        });
    }

    std::vector<std::string> subKeys(std::string_view key) {
        std::vector<std::string> names;
        auto run = selectSubKeys_.run();
        // Matching the parent column gives only the direct children; for the root the parent is
        // "".
        run.bind(keyPath(key).folded());
        while (run.nextRow()) names.push_back(run.text(0));
        return names;
    }

    std::vector<gsettingsValueName> values(std::string_view key) {
        std::vector<gsettingsValueName> names;
        auto run = selectValues_.run();
        run.bind(keyPath(key).folded());
        while (run.nextRow()) names.push_back({run.text(0), static_cast<gsettingsType>(run.number(1))});
        return names;
    }

    std::vector<gsettingsEntry> list(std::string_view key) {
        keyPath path(key);
        std::string spelled;
        // Each ancestor's stored name is fetched level by level to rebuild the path as first
        // spelled, so "SETTINGS\logport" lists under "Settings\LogPort" when stored that way; a
        // missing level means the key does not exist. The root skips the loop, leaving spelled as
        // "".
        for (size_t level = 1; level <= path.depth(); ++level) {
            auto run = selectKeyName_.run();
            run.bind(path.folded(level));
            if (!run.nextRow()) return {};
            spelled += (level > 1 ? "\\" : "") + run.text(0);
        }
        std::vector<gsettingsEntry> entries;
        listBelow(spelled, path.folded(), entries);
        return entries;
    }

private:
    // A key's values, then each sub-key's in turn; a statement is done with before
    // the next level runs it again.
    void listBelow(const std::string& spelled, const std::string& folded, std::vector<gsettingsEntry>& entries) {
        {
            // The block ends this run of selectValues_ before the recursion below runs the same
            // statement again.
            auto run = selectValues_.run();
            run.bind(folded);
            while (run.nextRow()) entries.push_back({spelled, run.text(0), dataAt(run, 2)});
        }
        // subKeys finishes its query into a vector first, so the recursion may reuse
        // selectSubKeys_. Passing the folded path works because folding a folded name changes
        // nothing.
        for (const std::string& name : subKeys(folded)) {
            // Below the root no separator is added, so its sub-keys list as "Settings", not
            // "\Settings".
            const char* separator = spelled.empty() ? "" : "\\";
            listBelow(spelled + separator + name, folded + separator + fold(name), entries);
        }
    }

    bool createKey(const keyPath& path) {
        // Inserts every ancestor from the top down with its parent's folded path, skipping rows
        // that exist: "Settings\LogPort" adds ("settings", "", "Settings") then
        // ("settings\logport", "settings", "LogPort"). The root adds nothing.
        for (size_t level = 1; level <= path.depth(); ++level) {
            auto run = insertKey_.run();
            if (!run.bind(path.folded(level)).bind(path.folded(level - 1)).bind(path.name(level)).finish()) {
                return false;
            }
        }
        return true;
    }

    bool upsertValue(const keyPath& path, std::string_view name, const settingsData& data) {
        auto run = upsertValue_.run();
        // Binds ?1 to ?3 here, then ?4 and ?5 inside the visit: the type code, then the data as
        // its own alternative.
        run.bind(path.folded()).bind(fold(name)).bind(name);
        std::visit([&](auto value) { run.bind(static_cast<int64_t>(typeOf(value))).bind(value); }, data);
        return run.finish();
    }

    // Declared before the statements, so it is constructed before they are prepared against it and
    // destroyed after them.
    gsqliteConnection connection_;
    gsqliteStatement insertKey_, upsertValue_, selectValue_, removeValue_, removeKeys_, removeKeyValues_,
        selectKeyName_, selectSubKeys_, selectValues_;
};

}  // namespace

// The only door to the database: every use holds the mutex.
struct gsettingsStore::Guarded : gguarded<settingsDatabase> {
    using gguarded::gguarded;
};

// Exposes the folding the database uses, so callers can compare names as the store does.
std::string gsettingsStore::foldName(std::string_view text) { return fold(text); }

// Guarded is only declared in the header, so it is held through unique_ptr and built here from
// file.
gsettingsStore::gsettingsStore(const std::filesystem::path& file) : guarded_(std::make_unique<Guarded>(file)) {}

gsettingsStore::~gsettingsStore() = default;

// machineFolder creates the folder or throws before the database opens; the store cannot be
// copied, and returning the temporary relies on guaranteed copy elision.
gsettingsStore gsettingsStore::openMachine() { return gsettingsStore(machineFolder() / "machine.settings"); }

gsettingsStore gsettingsStore::openUser() { return gsettingsStore(userFolder() / "user.settings"); }

// Values written through writeNumber are 32-bit, so narrowing the 64-bit column keeps them intact.
std::optional<int32_t> gsettingsStore::readNumber(std::string_view key, std::string_view name) const {
    return guarded_->withLocked([&](settingsDatabase& database) {
        return database.read<int32_t>(key, name, gsettingsType::Number,
                                      [](const Run& run) { return static_cast<int32_t>(run.number(1)); });
    });
}

int32_t gsettingsStore::readNumber(std::string_view key, std::string_view name, int32_t fallback) const {
    return readNumber(key, name).value_or(fallback);
}

std::optional<std::string> gsettingsStore::readText(std::string_view key, std::string_view name) const {
    return guarded_->withLocked([&](settingsDatabase& database) {
        return database.read<std::string>(key, name, gsettingsType::Text, [](const Run& run) { return run.text(1); });
    });
}

// The stored text is moved out; fallback is copied only when the value is absent or not a text.
std::string gsettingsStore::readText(std::string_view key, std::string_view name, std::string_view fallback) const {
    auto text = readText(key, name);
    return text ? std::move(*text) : std::string(fallback);
}

std::optional<std::vector<uint8_t>> gsettingsStore::readBinary(std::string_view key, std::string_view name) const {
    return guarded_->withLocked([&](settingsDatabase& database) {
        return database.read<std::vector<uint8_t>>(key, name, gsettingsType::Binary,
                                                   [](const Run& run) { return run.bytes(1); });
    });
}

std::optional<gsettingsData> gsettingsStore::readValue(std::string_view key, std::string_view name) const {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.readAny(key, name); });
}

// The three writers differ only in the variant alternative that value selects, which in turn fixes
// the stored type code.
bool gsettingsStore::writeNumber(std::string_view key, std::string_view name, int32_t value) {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.write(key, name, value); });
}

bool gsettingsStore::writeText(std::string_view key, std::string_view name, std::string_view value) {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.write(key, name, value); });
}

bool gsettingsStore::writeBinary(std::string_view key, std::string_view name, std::span<const uint8_t> value) {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.write(key, name, value); });
}

bool gsettingsStore::deleteValue(std::string_view key, std::string_view name) {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.removeValue(key, name); });
}

bool gsettingsStore::deleteKey(std::string_view key) {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.removeKey(key); });
}

std::vector<std::string> gsettingsStore::subKeys(std::string_view key) const {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.subKeys(key); });
}

std::vector<gsettingsValueName> gsettingsStore::values(std::string_view key) const {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.values(key); });
}

// Nothing comes back both for a missing key and for an existing key with no values at or below it.
std::vector<gsettingsEntry> gsettingsStore::listValues(std::string_view key) const {
    return guarded_->withLocked([&](settingsDatabase& database) { return database.list(key); });
}

}  // namespace korval
