// The process-wide station keyword table: one entry per keyword, entered in id
// order into 336 buckets hashed and compared without regard to letter case. Built
// on first use (thread-safe function-local static) and read-only afterwards.
#include "station/stationKeywordTable.h"

#include <array>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"
#include "foundation/nameHash.h"
#include "station/stationKeywordNames.h"

namespace korval {

namespace {

class gstationKeyword final : public jhashEntry<gstr> {
public:
    gstationKeyword() = default;
    void set(const char* name, int32_t id) {
        name_ = gstr(name);
        id_ = id;
    }
    const gstr& key() const override { return name_; }
    int32_t id() const { return id_; }

private:
    gstr name_;
    int32_t id_ = -1;
};

class gstationKeywordTable {
public:
    gstationKeywordTable() : table_(gnameHashPolicyNoCase::instance, stationKeywordCount) {
        for (int32_t id = 0; id < stationKeywordCount; ++id) {
            entries_[id].set(stationKeywordNames[id], id);
            if (!table_.enter(&entries_[id])) throw "duplicate keyword in gstationKeywordTable::gstationKeywordTable()";
        }
    }

    int32_t lookup(std::string_view name) const {
        const auto* entry = static_cast<const gstationKeyword*>(table_.lookup(gstr(name)));
        return entry ? entry->id() : -1;
    }

private:
    jhashImplementedTable<gstr> table_;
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
