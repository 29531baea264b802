// The process-wide station keyword table: every keyword name, all in upper case,
// in an open-addressed index of ids hashed on the name. A word is folded to upper
// case as it is hashed, so lookup ignores letter case (ASCII letters only, as
// toupper does in the C locale). Built on first use (thread-safe function-local
// static) and read-only afterwards.
#include "stationfile/stationKeywordTable.h"

#include <array>
#include <string_view>

#include "stationfile/stationKeywordNames.h"

namespace korval {

namespace {

constexpr size_t longestKeyword = 64;  // longer words are never keywords
constexpr size_t slotCount = 1024;     // a power of two, at most a third full
static_assert(slotCount >= 3 * stationKeywordCount);

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr uint32_t hashStart = 2166136261u;
uint32_t hashStep(uint32_t h, char upper) { return (h ^ static_cast<unsigned char>(upper)) * 16777619u; }

class gstationKeywordTable {
public:
    gstationKeywordTable() {
        slots_.fill(-1);
        for (int32_t id = 0; id < stationKeywordCount; ++id) {
            const std::string_view name = names_[id] = stationKeywordNames[id];
            for (char c : name) {
                if (upperAscii(c) != c) throw "lower-case keyword in gstationKeywordTable::gstationKeywordTable()";
            }
            if (name.size() > longestKeyword) throw "keyword too long in gstationKeywordTable::gstationKeywordTable()";
            uint32_t hash = hashStart;
            for (char c : name) hash = hashStep(hash, c);
            int16_t& slot = slots_[find(name.data(), name.size(), hash)];
            if (slot >= 0) throw "duplicate keyword in gstationKeywordTable::gstationKeywordTable()";
            slot = static_cast<int16_t>(id);
        }
    }

    int32_t lookup(std::string_view name) const {
        if (name.size() > longestKeyword) return -1;
        char upper[longestKeyword];
        uint32_t hash = hashStart;
        for (size_t i = 0; i < name.size(); ++i) hash = hashStep(hash, upper[i] = upperAscii(name[i]));
        return slots_[find(upper, name.size(), hash)];
    }

private:
    // The slot holding the keyword spelt upper (hashed to hash), or the empty slot
    // ending its probe.
    size_t find(const char* upper, size_t length, uint32_t hash) const {
        for (size_t i = hash & (slotCount - 1);; i = (i + 1) & (slotCount - 1)) {
            const int16_t id = slots_[i];
            if (id < 0) return i;
            if (names_[id] == std::string_view(upper, length)) return i;
        }
    }

    std::array<std::string_view, stationKeywordCount> names_;
    std::array<int16_t, slotCount> slots_;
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
