// The process-wide station keyword table: every keyword name, all in upper case,
// in an open-addressed index of ids hashed on the name. A word is read as
// zero-padded 64-bit chunks and folded to upper case a chunk at a time (ASCII
// letters only, as toupper does in the C locale), so hashing and comparing cost a
// few operations per eight bytes. Built on first use (thread-safe function-local
// static) and read-only afterwards.
#include "stationfile/stationKeywordTable.h"

#include <array>
#include <cstring>
#include <string_view>

#include "stationfile/stationKeywordNames.h"

namespace korval {

namespace {

constexpr size_t chunkCount = 5;  // longer words are never keywords
constexpr size_t longestKeyword = chunkCount * sizeof(uint64_t);
constexpr size_t slotBits = 10;
constexpr size_t slotCount = size_t(1) << slotBits;  // at most a third full
static_assert(slotCount >= 3 * stationKeywordCount);

using gchunks = std::array<uint64_t, chunkCount>;

constexpr uint64_t everyByte(uint8_t byte) { return 0x0101010101010101ull * byte; }

// The eight bytes with a..z made A..Z. A byte's low seven bits plus (0x80 - 'a')
// carry into its top bit from 'a' up, plus (0x80 - 'z' - 1) from past 'z'; neither
// sum leaves the byte, and bytes of 0x80 and above are left alone.
uint64_t upperChunk(uint64_t bytes) {
    const uint64_t low = bytes & everyByte(0x7f);
    const uint64_t fromA = low + everyByte(0x80 - 'a');
    const uint64_t pastZ = low + everyByte(0x80 - 'z' - 1);
    const uint64_t lower = fromA & ~pastZ & ~bytes & everyByte(0x80);
    return bytes - (lower >> 2);  // 0x80 >> 2 is the case bit 0x20
}

uint64_t load64(const char* bytes) {
    uint64_t chunk;
    std::memcpy(&chunk, bytes, sizeof chunk);
    return chunk;
}

uint32_t load32(const char* bytes) {
    uint32_t half;
    std::memcpy(&half, bytes, sizeof half);
    return half;
}

// Bytes [0, count) for count 1 to 8, zero-padded above, in the byte order of the
// machine, read without touching a byte past them: the last partial piece is read
// overlapping the piece before it and shifted into place.
uint64_t loadChunk(const char* bytes, size_t count) {
    if (count == 8) return load64(bytes);
    if (count >= 4) {
        return load32(bytes) | (uint64_t(load32(bytes + count - 4)) << (8 * (count - 4)));
    }
    const auto byte = [bytes](size_t i) { return uint64_t(static_cast<unsigned char>(bytes[i])); };
    return byte(0) | (byte(count / 2) << (8 * (count / 2))) | (byte(count - 1) << (8 * (count - 1)));
}

// The word in upper case, zero-padded, in the chunks it needs; the count of those.
size_t upperChunks(std::string_view word, gchunks& out) {
    const size_t used = (word.size() + 7) / 8;
    for (size_t i = 0; i < used; ++i) {
        const size_t left = word.size() - 8 * i;
        out[i] = upperChunk(loadChunk(word.data() + 8 * i, left < 8 ? left : 8));
    }
    return used;
}

size_t slotOf(const gchunks& chunks, size_t used, size_t length) {
    uint64_t hash = length;
    for (size_t i = 0; i < used; ++i) hash = (hash ^ chunks[i]) * 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(hash >> (64 - slotBits));
}

class gstationKeywordTable {
public:
    gstationKeywordTable() {
        slots_.fill(-1);
        for (int32_t id = 0; id < stationKeywordCount; ++id) {
            const std::string_view name = stationKeywordNames[id];
            if (name.size() > longestKeyword) throw "keyword too long in gstationKeywordTable::gstationKeywordTable()";
            entry& named = entries_[id];
            named.length = static_cast<uint8_t>(name.size());
            const size_t used = upperChunks(name, named.chunks);
            for (char c : name) {
                if (c >= 'a' && c <= 'z') throw "lower-case keyword in gstationKeywordTable::gstationKeywordTable()";
            }
            int16_t& slot = slots_[find(named.chunks, used, name.size())];
            if (slot >= 0) throw "duplicate keyword in gstationKeywordTable::gstationKeywordTable()";
            slot = static_cast<int16_t>(id);
        }
    }

    int32_t lookup(std::string_view name) const {
        if (name.size() > longestKeyword) return -1;
        gchunks chunks;
        const size_t used = upperChunks(name, chunks);
        return slots_[find(chunks, used, name.size())];
    }

private:
    struct entry {
        gchunks chunks{};  // upper case, zero-padded
        uint8_t length = 0;
    };

    // The slot holding the keyword of these chunks and length, or the empty slot
    // ending its probe. The length tells a word from the same word with NULs after it.
    size_t find(const gchunks& chunks, size_t used, size_t length) const {
        for (size_t i = slotOf(chunks, used, length);; i = (i + 1) & (slotCount - 1)) {
            const int16_t id = slots_[i];
            if (id < 0) return i;
            if (entries_[id].length == length && sameChunks(entries_[id].chunks, chunks, used)) return i;
        }
    }

    static bool sameChunks(const gchunks& a, const gchunks& b, size_t used) {
        for (size_t i = 0; i < used; ++i) {
            if (a[i] != b[i]) return false;
        }
        return true;
    }

    std::array<entry, stationKeywordCount> entries_;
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
