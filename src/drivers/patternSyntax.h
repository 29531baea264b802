// The syntax tree of a byte pattern, between its parser (patternParser.cpp) and
// its compiler (patternCompiler.cpp): alternatives of elements, elements that are
// literal runs, byte sets (the classes are sets too) or groups of alternatives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/bytePattern.h"

namespace korval {

struct gsyntaxAlternative;

enum class gelementKind : uint8_t { literal, byteSet, group };

struct gsyntaxElement {
    gelementKind kind = gelementKind::literal;
    int32_t minimum = 1;
    int32_t maximum = 1;
    std::string bytes;                             // literal
    gbyteSet set;                                  // byteSet
    std::vector<gsyntaxAlternative> alternatives;  // group
    int32_t minimumBytes = 1;                      // of one occurrence
};

struct gsyntaxAlternative {
    std::vector<gsyntaxElement> elements;
    int32_t minimumLength = 0;
};

// Lengths saturate at gpatternUnlimited: a pattern longer than that matches nothing.
int32_t saturatedLength(int64_t length);

// The top-level alternatives become the pattern's program; each one's last
// element is marked for the greedy last-element choice.
class gpatternCompiler {
public:
    explicit gpatternCompiler(gbytePattern& out) : out_(out) {}
    void compile(const std::vector<gsyntaxAlternative>& alternatives);

private:
    void alternativesOfGroup(const std::vector<gsyntaxAlternative>& alternatives);
    void elements(const gsyntaxAlternative& alternative, bool topLevel);
    void element(const gsyntaxElement& element, bool lastElement);
    void repeatedGroup(const gsyntaxElement& element, bool lastElement);
    void countedGroup(const gsyntaxElement& element, bool lastElement);
    int32_t emit(gpatternStep step);
    int32_t here() const { return static_cast<int32_t>(out_.steps_.size()); }

    gbytePattern& out_;
};

}  // namespace korval
