// Turning a pattern's syntax tree into its program: alternatives become splits,
// repeated groups a counter loop, literal runs and byte sets single steps that
// repeat on their own. Also the pattern's minimum length and its first bytes.
#include <algorithm>

#include "drivers/patternSyntax.h"

namespace korval {

namespace {

// Declared ahead because the per-alternative overload reaches nested groups through this one, and
// this one calls back into it.
gbyteSet firstBytesOf(const std::vector<gsyntaxAlternative>& alternatives);

// An element that may occur zero times lets the next one begin the match too.
// Every alternative holds an element of at least one occurrence, so this stops.
gbyteSet firstBytesOf(const gsyntaxAlternative& alternative) {
    gbyteSet first;
    for (const gsyntaxElement& element : alternative.elements) {
        switch (element.kind) {
            case gelementKind::literal: {
                // A literal run can only begin with its first byte. The parser always puts at
                // least one byte in a run, so bytes[0] exists.
                auto byte = static_cast<uint8_t>(element.bytes[0]);
                first.add(byte, byte);
                break;
            }
            case gelementKind::byteSet: first.add(element.set); break;
            case gelementKind::group: first.add(firstBytesOf(element.alternatives)); break;
        }
        // Only an element that must occur stops the scan. For "a?b" the first bytes are {a, b}.
        if (element.minimum > 0) break;
    }
    return first;
}

gbyteSet firstBytesOf(const std::vector<gsyntaxAlternative>& alternatives) {
    gbyteSet first;
    for (const gsyntaxAlternative& alternative : alternatives) first.add(firstBytesOf(alternative));
    return first;
}

}  // namespace

// Clamps a sum of minimum times bytes to gpatternUnlimited, so adding long runs or large counts
// cannot overflow int32.
int32_t saturatedLength(int64_t length) {
    return static_cast<int32_t>(std::min<int64_t>(length, gpatternUnlimited));
}

// Returns the index of the step just pushed. Callers keep it to fill in a forward target once that
// target is known.
int32_t gpatternCompiler::emit(gpatternStep step) {
    out_.steps_.push_back(step);
    return here() - 1;
}

// Each top-level alternative ends with its own end step.
void gpatternCompiler::compile(const std::vector<gsyntaxAlternative>& alternatives) {
    int32_t minimum = gpatternUnlimited;
    for (size_t i = 0; i < alternatives.size(); ++i) {
        bool last = i + 1 == alternatives.size();
        // For "a|b" the program is 0 split, 1 a, 2 end, 3 b, 4 end. The split's target is patched
        // to 3, which is here() after the first end.
        int32_t split = last ? -1 : emit({.op = gpatternOp::split});
        // topLevel marks the last element of each top-level alternative, the one the matcher may
        // run greedily.
        elements(alternatives[i], true);
        emit({.op = gpatternOp::end});
        if (!last) out_.steps_[split].target = here();
        // The pattern's minimum length is the smallest over its alternatives. Its first bytes are
        // the union of theirs.
        minimum = std::min(minimum, alternatives[i].minimumLength);
    }
    out_.minimumLength_ = minimum;
    out_.firstBytes_ = firstBytesOf(alternatives);
}

// For "(a|b|c)" the program is 0 split→3, 1 a, 2 jump, 3 split→6, 4 b, 5 jump, 6 c. Both jumps are
// then patched to 7, the join point.
void gpatternCompiler::alternativesOfGroup(const std::vector<gsyntaxAlternative>& alternatives) {
    std::vector<int32_t> jumpsToJoin;
    for (size_t i = 0; i < alternatives.size(); ++i) {
        bool last = i + 1 == alternatives.size();
        int32_t split = last ? -1 : emit({.op = gpatternOp::split});
        elements(alternatives[i], false);
        // The last alternative falls through to the join point, so it needs no jump.
        if (last) break;
        jumpsToJoin.push_back(emit({.op = gpatternOp::jump}));
        out_.steps_[split].target = here();
    }
    for (int32_t jump : jumpsToJoin) out_.steps_[jump].target = here();
}

void gpatternCompiler::elements(const gsyntaxAlternative& alternative, bool topLevel) {
    for (size_t i = 0; i < alternative.elements.size(); ++i) {
        element(alternative.elements[i], topLevel && i + 1 == alternative.elements.size());
    }
}

void gpatternCompiler::element(const gsyntaxElement& element, bool lastElement) {
    gpatternStep step{.op = gpatternOp::literal,
                      .lastElement = lastElement,
                      .minimum = element.minimum,
                      .maximum = element.maximum};
    switch (element.kind) {
        case gelementKind::literal:
            // The operand is the run's offset into the concatenated literals_, and length is its
            // byte count.
            step.operand = static_cast<uint32_t>(out_.literals_.size());
            step.length = static_cast<uint32_t>(element.bytes.size());
            out_.literals_ += element.bytes;
            emit(step);
            break;
        case gelementKind::byteSet:
            step.op = gpatternOp::byteSet;
            step.operand = static_cast<uint32_t>(out_.sets_.size());
            out_.sets_.push_back(element.set);
            emit(step);
            break;
        case gelementKind::group:
            // A group occurring exactly once is inlined with no loop step. Inside it no element is
            // marked last.
            if (element.minimum == 1 && element.maximum == 1) {
                alternativesOfGroup(element.alternatives);
            } else {
                repeatedGroup(element, lastElement);
            }
            break;
    }
}

// "?": enterOrSkip, body. "*": enterOrSkip, body, jump back. "+": body, loopOrExit.
void gpatternCompiler::repeatedGroup(const gsyntaxElement& element, bool lastElement) {
    const bool unlimited = element.maximum == gpatternUnlimited;
    if (element.minimum == 1 && unlimited) {
        int32_t body = here();
        alternativesOfGroup(element.alternatives);
        emit({.op = gpatternOp::loopOrExit, .lastElement = lastElement, .target = body});
    } else if (element.minimum == 0 && (unlimited || element.maximum == 1)) {
        int32_t entry = emit({.op = gpatternOp::enterOrSkip, .lastElement = lastElement});
        alternativesOfGroup(element.alternatives);
        if (unlimited) emit({.op = gpatternOp::jump, .target = entry});
        out_.steps_[entry].target = here();
    } else {
        countedGroup(element, lastElement);
    }
}

// countStart; loop: countLoop (exit at target); body; countNext back to loop.
void gpatternCompiler::countedGroup(const gsyntaxElement& element, bool lastElement) {
    // Each counted group gets its own counter number. counterCount_ is what the matcher sizes its
    // counters by.
    uint32_t counter = out_.counterCount_++;
    emit({.op = gpatternOp::countStart, .operand = counter});
    // For "(ab){2,3}" the program is 0 countStart, 1 countLoop, 2 ab, 3 countNext→1. The
    // countLoop's exit target is then patched to 4.
    int32_t loop = emit({.op = gpatternOp::countLoop,
                         .lastElement = lastElement,
                         .minimum = element.minimum,
                         .maximum = element.maximum,
                         .operand = counter});
    alternativesOfGroup(element.alternatives);
    emit({.op = gpatternOp::countNext, .target = loop, .operand = counter});
    out_.steps_[loop].target = here();
}

}  // namespace korval
