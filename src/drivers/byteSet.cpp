// gbyteSet and the class sets, built once from ASCII's classification.
#include "drivers/byteSet.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace korval {

// Bytes are kept as four 64-bit words: byte >> 6 picks the word and byte & 63 picks the bit, so
// byte 200 is bit 8 of word 3. The counter is unsigned rather than uint8_t so that high = 255 can
// end the loop; a uint8_t counter would wrap to 0 and never pass 255.
void gbyteSet::add(uint8_t low, uint8_t high) {
    for (unsigned byte = low; byte <= high; ++byte) bits_[byte >> 6] |= uint64_t{1} << (byte & 63);
}

// Union taken word by word, so adding a set twice changes nothing.
void gbyteSet::add(const gbyteSet& other) {
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

// Complements all 256 values, so inverting an empty set gives every byte.
void gbyteSet::invert() {
    for (uint64_t& word : bits_) word = ~word;
}

namespace {

gbyteSet setOf(std::initializer_list<std::pair<uint8_t, uint8_t>> ranges) {
    gbyteSet set;
    for (auto [low, high] : ranges) set.add(low, high);
    return set;
}

}  // namespace

// The sets are function-local statics built on the first call, and C++ makes that first
// initialisation thread-safe. The returned pointers stay valid for the whole program.
const gbyteSet* patternClass(char c) {
    static const gbyteSet anyByte = setOf({{0, 255}});
    static const gbyteSet printable = setOf({{' ', '~'}});
    static const gbyteSet letter = setOf({{'A', 'Z'}, {'a', 'z'}});
    static const gbyteSet digit = setOf({{'0', '9'}});
    static const gbyteSet hexDigit = setOf({{'0', '9'}, {'A', 'F'}, {'a', 'f'}});
    static const gbyteSet binaryDigit = setOf({{'0', '1'}});
    static const gbyteSet alphanumeric = setOf({{'0', '9'}, {'A', 'Z'}, {'a', 'z'}});
    switch (c) {
        case '.': return &anyByte;
        case '~': return &printable;
        case '@': return &letter;
        case '#': return &digit;
        case '$': return &hexDigit;
        case '%': return &binaryDigit;
        case '&': return &alphanumeric;
        default: return nullptr;
    }
}

}  // namespace korval
