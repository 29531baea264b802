// The process-wide station keyword table: one entry per keyword, entered in id
// order into 336 buckets hashed and compared without regard to letter case. Built
// on first use (thread-safe function-local static) and read-only afterwards.
#include "stationfile/stationKeywordTable.h"

#include <array>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"
#include "foundation/nameHash.h"
#include "stationfile/stationKeywordNames.h"

namespace korval {

namespace {

// Keys are views of the names' static texts, so looking a word up copies nothing.
struct gkeywordPolicy final : jhashPolicy<std::string_view> {
    uint32_t hash(const std::string_view& key) const override { return hashNameNoCase(key); }
    bool equal(const std::string_view& a, const std::string_view& b) const override {
        return gstr::compareNoCase(a, b) == 0;
    }
    static const gkeywordPolicy instance;
};

const gkeywordPolicy gkeywordPolicy::instance;

class gstationKeyword final : public jhashEntry<std::string_view> {
public:
    gstationKeyword() = default;
    void set(const char* name, int32_t id) {
        name_ = name;
        id_ = id;
    }
    const std::string_view& key() const override { return name_; }
    int32_t id() const { return id_; }

private:
    std::string_view name_;
    int32_t id_ = -1;
};

class gstationKeywordTable {
public:
    gstationKeywordTable() : table_(gkeywordPolicy::instance, stationKeywordCount) {
        for (int32_t id = 0; id < stationKeywordCount; ++id) {
            entries_[id].set(stationKeywordNames[id], id);
            if (!table_.enter(&entries_[id])) throw "duplicate keyword in gstationKeywordTable::gstationKeywordTable()";
        }
    }

    int32_t lookup(std::string_view name) const {
        const auto* entry = static_cast<const gstationKeyword*>(table_.lookup(name));
        return entry ? entry->id() : -1;
    }

private:
    jhashImplementedTable<std::string_view> table_;
    std::array<gstationKeyword, stationKeywordCount> entries_;
};

const gstationKeywordTable& keywordTable() {
    static const gstationKeywordTable table;
    return table;
}

}  // namespace

int32_t lookupStationKeyword(std::string_view name) { return keywordTable().lookup(name); }

const char* stationKeywordName(int32_t id) {
    if (id < 0 || id >= stationKeywordCount) return nullptr;
    return stationKeywordNames[id];
}

}  // namespace korval
