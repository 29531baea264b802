// matchSequence: a backtracking run of the patterns' programs, one start position
// after another. Choices left behind (the next alternative, one more or one fewer
// occurrence, a counter's old value) wait on an explicit stack, never on the C++
// stack, and every step and every backtrack counts against one budget per call.
// Without counters, where a run goes from a step at a byte depends on nothing
// else: a visit that comes back to one already tried can only fail again, so each
// is tried once per call, over all start positions together.
#include "drivers/matchSequence.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace korval {

namespace {

// Steps and backtracks one call may spend, and the choices it may leave waiting.
// A reply of a few hundred bytes needs a few thousand steps.
constexpr uint64_t stepBudget = 100'000;
constexpr size_t stackLimit = 65'536;
// Bits of the record of tried visits (512 KiB); beyond it, the budget alone.
constexpr uint64_t visitLimit = uint64_t{1} << 22;

enum class gretry : uint8_t {
    resume,          // go on at step with position
    oneMore,         // the repeating step at step takes one more occurrence
    oneFewer,        // the repeating step at step gives one occurrence back
    restoreCounter,  // counter number step goes back to count
};

struct gbacktrack {
    gretry kind;
    uint8_t pattern;
    int32_t step;
    uint32_t position;
    int32_t count;
};

// The calling thread's stack and counters, kept between calls so that matching
// allocates only while they grow to the largest need seen.
struct gmatchWorkspace {
    std::vector<gbacktrack> stack;
    std::vector<int32_t> counters;
    std::vector<uint64_t> visited;  // bit 2 * (position * steps + step) + visit kind
};

thread_local gmatchWorkspace threadWorkspace;

class gsequenceRun {
public:
    gsequenceRun(std::span<const gbytePattern* const> patterns, std::string_view bytes, gmatchLast last);
    gsequenceMatch search(gmatchStart start);

private:
    enum class gattempt { matched, failed, gaveUp };
    // A step begun at a byte; or a repetition without limit taking one more
    // occurrence at a byte, whose future does not depend on how many it took.
    enum class gvisit : uint32_t { step = 0, oneMore = 1 };

    gattempt attempt(uint32_t start);
    void startVisits(uint32_t from);
    bool visitedBefore(int32_t step, uint32_t position, gvisit visit);
    bool repeat(const gpatternStep& step);
    void execute(const gpatternStep& step, bool& ok);
    bool backtrack();
    bool retry(const gbacktrack& entry);
    bool occurs(const gbytePattern& pattern, const gpatternStep& step, uint32_t position) const;
    static uint32_t width(const gpatternStep& step) { return step.op == gpatternOp::byteSet ? 1 : step.length; }
    bool greedy(const gpatternStep& step) const { return step.lastElement && greedyLast_ && pattern_ + 1 == count_; }
    int32_t& counter(const gpatternStep& step) { return work_.counters[counterBase_[pattern_] + step.operand]; }
    void push(gretry kind, int32_t step, uint32_t position, int32_t count);
    gsequenceMatch matchAt(uint32_t start) const;

    std::array<const gbytePattern*, gsequenceMaximum> present_{};
    std::array<size_t, gsequenceMaximum> slot_{};  // place of each present pattern in the sequence
    std::array<uint32_t, gsequenceMaximum> counterBase_{};
    std::array<uint32_t, gsequenceMaximum> stepBase_{};
    std::array<uint32_t, gsequenceMaximum> ends_{};
    size_t count_ = 0;
    uint32_t stepCount_ = 0;  // of all present patterns
    int64_t minimumLength_ = 0;
    const uint8_t* bytes_;
    uint32_t size_;
    bool greedyLast_;
    gmatchWorkspace& work_ = threadWorkspace;
    bool recordVisits_ = false;
    bool visitsStarted_ = false;
    uint64_t spent_ = 0;
    bool gaveUp_ = false;
    // The machine's registers: which pattern, which step, which byte.
    size_t pattern_ = 0;
    int32_t step_ = 0;
    uint32_t position_ = 0;
};

gsequenceRun::gsequenceRun(std::span<const gbytePattern* const> patterns, std::string_view bytes, gmatchLast last)
    : bytes_(reinterpret_cast<const uint8_t*>(bytes.data())),
      size_(static_cast<uint32_t>(bytes.size())),
      greedyLast_(last == gmatchLast::greedy) {
    uint32_t counters = 0;
    for (size_t slot = 0; slot < patterns.size(); ++slot) {
        if (!patterns[slot]) continue;
        if (patterns[slot]->steps().empty()) throw "pattern never parsed in matchSequence()";
        present_[count_] = patterns[slot];
        slot_[count_] = slot;
        counterBase_[count_] = counters;
        counters += patterns[slot]->counterCount();
        stepBase_[count_] = stepCount_;
        stepCount_ += static_cast<uint32_t>(patterns[slot]->steps().size());
        minimumLength_ += patterns[slot]->minimumLength();
        ++count_;
    }
    if (work_.counters.size() < counters) work_.counters.resize(counters);
    recordVisits_ = counters == 0 && 2 * uint64_t{stepCount_} * (uint64_t{size_} + 1) <= visitLimit;
}

// Clears the record from the first start position on: no run visits bytes before it.
void gsequenceRun::startVisits(uint32_t from) {
    visitsStarted_ = true;
    const size_t words = (2 * uint64_t{stepCount_} * (uint64_t{size_} + 1) + 63) / 64;
    if (work_.visited.size() < words) work_.visited.resize(words);
    const size_t first = 2 * uint64_t{stepCount_} * from / 64;
    std::fill(work_.visited.begin() + static_cast<ptrdiff_t>(first), work_.visited.begin() + static_cast<ptrdiff_t>(words),
              0);
}

bool gsequenceRun::visitedBefore(int32_t step, uint32_t position, gvisit visit) {
    const uint64_t state = uint64_t{position} * stepCount_ + stepBase_[pattern_] + static_cast<uint32_t>(step);
    const uint64_t bit = 2 * state + static_cast<uint32_t>(visit);
    uint64_t& word = work_.visited[bit / 64];
    const uint64_t mask = uint64_t{1} << (bit % 64);
    const bool before = word & mask;
    word |= mask;
    return before;
}

bool gsequenceRun::occurs(const gbytePattern& pattern, const gpatternStep& step, uint32_t position) const {
    if (step.op == gpatternOp::byteSet) return position < size_ && pattern.set(step.operand).contains(bytes_[position]);
    return size_ - position >= step.length && std::memcmp(bytes_ + position, pattern.literal(step.operand), step.length) == 0;
}

void gsequenceRun::push(gretry kind, int32_t step, uint32_t position, int32_t count) {
    work_.stack.push_back({kind, static_cast<uint8_t>(pattern_), step, position, count});
}

// A literal run or a byte set: its minimum at once, then one choice on the stack
// for the occurrences beyond it.
bool gsequenceRun::repeat(const gpatternStep& step) {
    const gbytePattern& pattern = *present_[pattern_];
    const uint32_t w = width(step);
    int32_t taken = 0;
    for (; taken < step.minimum; ++taken, position_ += w) {
        if (!occurs(pattern, step, position_)) return false;
    }
    if (greedy(step)) {
        for (; taken < step.maximum && occurs(pattern, step, position_); ++taken) position_ += w;
        if (taken > step.minimum) push(gretry::oneFewer, step_, position_, taken);
    } else if (taken < step.maximum) {
        push(gretry::oneMore, step_, position_, taken);
    }
    spent_ += static_cast<uint64_t>(taken);
    ++step_;
    return true;
}

void gsequenceRun::execute(const gpatternStep& step, bool& ok) {
    switch (step.op) {
        case gpatternOp::literal:
        case gpatternOp::byteSet: ok = repeat(step); break;
        case gpatternOp::split:
            push(gretry::resume, step.target, position_, 0);
            ++step_;
            break;
        case gpatternOp::jump: step_ = step.target; break;
        case gpatternOp::enterOrSkip:
            // Lazy: skip first, enter on failure. Greedy: the other way round.
            push(gretry::resume, greedy(step) ? step.target : step_ + 1, position_, 0);
            step_ = greedy(step) ? step_ + 1 : step.target;
            break;
        case gpatternOp::loopOrExit:
            // Lazy: go on first, another occurrence on failure. Greedy: the other way round.
            push(gretry::resume, greedy(step) ? step_ + 1 : step.target, position_, 0);
            step_ = greedy(step) ? step.target : step_ + 1;
            break;
        case gpatternOp::countStart:
        case gpatternOp::countNext: {
            int32_t& n = counter(step);
            push(gretry::restoreCounter, static_cast<int32_t>(counterBase_[pattern_] + step.operand), 0, n);
            n = step.op == gpatternOp::countStart ? 0 : n + 1;
            step_ = step.op == gpatternOp::countStart ? step_ + 1 : step.target;
            break;
        }
        case gpatternOp::countLoop: {
            int32_t n = counter(step);
            if (n < step.minimum) {
                ++step_;
            } else if (n == step.maximum) {
                step_ = step.target;
            } else if (greedy(step)) {
                push(gretry::resume, step.target, position_, 0);
                ++step_;
            } else {
                push(gretry::resume, step_ + 1, position_, 0);
                step_ = step.target;
            }
            break;
        }
        case gpatternOp::end:
            ends_[pattern_] = position_;
            ++pattern_;
            step_ = 0;
            break;
    }
}

// Takes up the most recent choice; false when none is left.
bool gsequenceRun::backtrack() {
    while (!work_.stack.empty()) {
        if (++spent_ > stepBudget) {
            gaveUp_ = true;
            return false;
        }
        gbacktrack entry = work_.stack.back();
        work_.stack.pop_back();
        if (retry(entry)) return true;
    }
    return false;
}

bool gsequenceRun::retry(const gbacktrack& entry) {
    if (entry.kind == gretry::restoreCounter) {
        work_.counters[static_cast<uint32_t>(entry.step)] = entry.count;
        return false;
    }
    pattern_ = entry.pattern;
    const gpatternStep& step = present_[pattern_]->steps()[static_cast<uint32_t>(entry.step)];
    const uint32_t w = width(step);
    int32_t taken = entry.count;
    switch (entry.kind) {
        case gretry::resume:
            step_ = entry.step;
            position_ = entry.position;
            return true;
        case gretry::oneMore:
            if (recordVisits_ && step.maximum == gpatternUnlimited &&
                visitedBefore(entry.step, entry.position, gvisit::oneMore)) {
                return false;
            }
            if (!occurs(*present_[pattern_], step, entry.position)) return false;
            position_ = entry.position + w;
            if (++taken < step.maximum) push(gretry::oneMore, entry.step, position_, taken);
            break;
        default:  // oneFewer
            position_ = entry.position - w;
            if (--taken > step.minimum) push(gretry::oneFewer, entry.step, position_, taken);
            break;
    }
    step_ = entry.step + 1;
    return true;
}

gsequenceRun::gattempt gsequenceRun::attempt(uint32_t start) {
    work_.stack.clear();
    pattern_ = 0;
    step_ = 0;
    position_ = start;
    if (recordVisits_ && !visitsStarted_) startVisits(start);
    while (pattern_ < count_) {
        if (++spent_ > stepBudget || work_.stack.size() > stackLimit) return gattempt::gaveUp;
        bool ok = !recordVisits_ || !visitedBefore(step_, position_, gvisit::step);
        if (ok) execute(present_[pattern_]->steps()[static_cast<uint32_t>(step_)], ok);
        if (!ok && !backtrack()) return gaveUp_ ? gattempt::gaveUp : gattempt::failed;
    }
    return gattempt::matched;
}

gsequenceMatch gsequenceRun::matchAt(uint32_t start) const {
    gsequenceMatch match{.outcome = gmatchOutcome::matched, .start = start};
    uint32_t end = start;
    size_t next = 0;
    for (size_t slot = 0; slot < gsequenceMaximum; ++slot) {
        if (next < count_ && slot_[next] == slot) end = ends_[next++];
        match.ends[slot] = end;
    }
    return match;
}

// Only positions that leave room for the patterns' minimum lengths, and only
// those holding a byte the first pattern can begin with.
gsequenceMatch gsequenceRun::search(gmatchStart start) {
    if (minimumLength_ > size_) return {};
    if (count_ == 0) return matchAt(0);
    const uint32_t lastStart = start == gmatchStart::atFirstByte ? 0 : size_ - static_cast<uint32_t>(minimumLength_);
    const gbyteSet& first = present_[0]->firstBytes();
    for (uint32_t at = 0; at <= lastStart; ++at) {
        if (!first.contains(bytes_[at])) continue;
        switch (attempt(at)) {
            case gattempt::matched: return matchAt(at);
            case gattempt::gaveUp: return {.outcome = gmatchOutcome::gaveUp};
            case gattempt::failed: break;
        }
    }
    return {};
}

}  // namespace

gsequenceMatch matchSequence(std::span<const gbytePattern* const> patterns, std::string_view bytes, gmatchStart start,
                             gmatchLast last) {
    if (patterns.size() > gsequenceMaximum) throw "too many patterns in matchSequence()";
    return gsequenceRun(patterns, bytes, last).search(start);
}

}  // namespace korval
