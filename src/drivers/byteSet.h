// gbyteSet: a set of byte values, what one occurrence of a pattern's set or class
// element accepts; and the seven class characters of the pattern language.
#pragma once

#include <array>
#include <cstdint>

namespace korval {

class gbyteSet {
public:
    bool contains(uint8_t byte) const { return (bits_[byte >> 6] >> (byte & 63)) & 1; }
    void add(uint8_t low, uint8_t high);  // inclusive
    void add(const gbyteSet& other);
    void invert();

private:
    std::array<uint64_t, 4> bits_{};
};

// The set of a class character (". ~ @ # $ % &"), or null for any other. Classes
// follow ASCII: no byte above 127 is a letter, a digit or printable.
const gbyteSet* patternClass(char c);

}  // namespace korval
