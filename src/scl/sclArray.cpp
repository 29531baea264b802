// Arrays: subscripts, first use, element access, and growth of the bounds with
// room kept beyond them so that filling an array element by element stays linear.
#include <algorithm>

#include "scl/sclTask.h"
#include "scl/sclVariable.h"

namespace korval {

namespace {

// Highest subscript accepted, and the ceiling for room kept above the bounds.
constexpr int32_t highestSubscript = 0x1FFFFFFF;
// Bytes counted against the task's memory for each storage slot.
constexpr uint64_t elementBytes = 8;

// The product of the extents' sizes, or UINT64_MAX when it exceeds limit.
template <class Extent>
uint64_t countWithin(const Extent* extents, uint32_t dimensions, uint64_t limit) {
    // Sizes 3 and 4 give 12. Checking before each multiply means the product never overflows; a
    // size of 0 skips the division.
    uint64_t count = 1;
    for (uint32_t d = 0; d < dimensions; ++d) {
        const auto size = static_cast<uint64_t>(extents[d].size);
        if (size != 0 && count > limit / size) return UINT64_MAX;
        count *= size;
    }
    return count;
}

// Halves the room kept beyond the bounds, in every dimension, until the storage has
// no more than allowed elements or no room is left beyond the bounds.
template <class Extent>
void shrinkRoom(Extent* room, const Extent* bounds, uint32_t dimensions, uint64_t allowed) {
    // Each pass halves, in every dimension, the room below and above the bounds. It stops when the
    // storage fits, or when no pass found room to take away. Bounds {0,10} in room {-4,30}: below
    // 4, above 16 gives room {-2,20}.
    for (bool shrunk = true; shrunk && countWithin(room, dimensions, allowed) > allowed;) {
        shrunk = false;
        for (uint32_t d = 0; d < dimensions; ++d) {
            const int64_t below = bounds[d].lower - room[d].lower;
            const int64_t above = room[d].lower + room[d].size - bounds[d].lower - bounds[d].size;
            // The bounds always stay inside the new room.
            room[d] = {bounds[d].lower - below / 2, bounds[d].size + below / 2 + above / 2};
            shrunk = shrunk || below > 0 || above > 0;
        }
    }
}

}  // namespace

sclArray::~sclArray() = default;

// These are the bounds in use, not the room kept beyond them.
int32_t sclArray::lowerBound(uint32_t dimension) const { return static_cast<int32_t>(bounds_[dimension].lower); }

uint32_t sclArray::size(uint32_t dimension) const { return static_cast<uint32_t>(bounds_[dimension].size); }

// Reading an element never grows the array; the first use still fixes its dimensions.
sclKeyword* sclArray::parseValue(sclTask& task, sclValue& value, bool) {
    sclKeyword* next = task.parseKeyword(false);
    if (next == task.words().leftParenthesis) task.fail(sclErr::notAFunction);
    if (next != task.words().leftBracket) task.fail(sclErr::arraySubscriptExpected);
    sclSubscripts subscripts;
    next = readSubscripts(task, subscripts);
    getElement(subscripts, value);
    return next;
}

sclState sclArray::execute(sclTask& task, sclState) {
    sclReference reference;
    sclValue value;
    // The reference and its subscripts are read before the assigned value.
    const sclState state = readAssignedValue(task, parseReference(task, reference), value);
    reference.set(task, std::move(value));
    return state;
}

sclKeyword* sclArray::parseReference(sclTask& task, sclReference& reference) {
    sclKeyword* next = task.parseKeyword(false);
    if (next == task.words().leftParenthesis) task.fail(sclErr::notAFunction);
    if (next != task.words().leftBracket) task.fail(sclErr::arraySubscriptExpected);
    reference.setElement(this);
    return readSubscripts(task, reference.subscriptsToFill());
}

void sclArray::setValueDirect(sclTask&, sclValue&&) { throw "array assigned as a scalar in sclArray::setValueDirect()"; }

sclKeyword* sclArray::readSubscripts(sclTask& task, sclSubscripts& subscripts) {
    const sclSpecialWords& words = task.words();
    subscripts.clear();
    sclValue value;
    for (;;) {
        sclKeyword* first = task.parseKeyword(true);
        const uint32_t position = task.wordPosition();
        sclKeyword* end = first->parseExpression(task, value, sclLevel::full);
        // Subscripts must be integers no higher than highestSubscript.
        if (!value.has(sclValue::INTEGER) || value.integerValue() > highestSubscript) {
            task.failAt(sclErr::illegalArraySubscript, position);
        }
        // A statement end before "]" leaves the bracket open.
        if (end->isStatementEnd()) task.fail(sclErr::unmatchedLeftBracket);
        const uint32_t given = subscripts.count() + 1;
        // Counts are checked only once the dimensions are fixed; on first use any count is taken.
        if (dimensions_ != 0 && end == words.rightBracket && given < dimensions_) task.fail(sclErr::tooFewIndices);
        if (dimensions_ != 0 && end == words.comma && given == dimensions_) task.fail(sclErr::tooManyIndices);
        subscripts.push(value.integerValue());
        if (end == words.rightBracket) break;
        if (end != words.comma) end->generateExpressionTermError(task);
    }
    // Whether read or written, the first use creates the array.
    if (dimensions_ == 0) create(task, subscripts);
    return task.parseKeyword(false);
}

// readIndecesAndCreate: the subscripts of the first use fix the dimensions, each
// with one element.
void sclArray::create(sclTask& task, const sclSubscripts& subscripts) {
    // Only called while dimensions_ is 0.
    if (dimensions_ != 0) throw "array initialized in sclArray::readIndecesAndCreate()";
    auto bounds = std::make_unique<extent[]>(subscripts.count());
    // A[5,7] first gives bounds {5,1} and {7,1}: a single element.
    for (uint32_t d = 0; d < subscripts.count(); ++d) bounds[d] = {subscripts[d], 1};
    auto room = std::make_unique<extent[]>(subscripts.count());
    std::copy(bounds.get(), bounds.get() + subscripts.count(), room.get());
    // The memory is held before storage is allocated, and dimensions_ is set only after it
    // succeeds.
    task.holdMemory(0, elementBytes);
    allocate(1);
    releaseOld();
    dimensions_ = subscripts.count();
    bounds_ = std::move(bounds);
    room_ = std::move(room);
}

bool sclArray::contains(const sclSubscripts& subscripts) const {
    for (uint32_t d = 0; d < dimensions_; ++d) {
        // Done in 64 bits so that subtracting the lower bound cannot overflow.
        const int64_t offset = int64_t(subscripts[d]) - bounds_[d].lower;
        if (offset < 0 || offset >= bounds_[d].size) return false;
    }
    return true;
}

uint64_t sclArray::slotOf(const sclSubscripts& subscripts) const {
    uint64_t slot = 0, stride = 1;
    for (uint32_t d = 0; d < dimensions_; ++d) {
        // Dimension 0 varies fastest, laid out over the room and not the bounds. Room {0,3},{10,4}
        // and subscripts [2,12] give slot 2 + 2*3 = 8.
        slot += static_cast<uint64_t>(subscripts[d] - room_[d].lower) * stride;
        stride *= static_cast<uint64_t>(room_[d].size);
    }
    return slot;
}

void sclArray::getElement(const sclSubscripts& subscripts, sclValue& value) const {
    if (dimensions_ == 0) throw "array not initialized in sclArray::readIndeces()";
    if (contains(subscripts)) {
        readSlot(slotOf(subscripts), value);
    } else {
        // Elements outside the bounds read as the default value.
        readDefault(value);
    }
}

void sclArray::setElement(sclTask& task, const sclSubscripts& subscripts, sclValue&& value) {
    if (dimensions_ == 0) throw "array not initialized in sclArray::readIndeces()";
    if (!contains(subscripts)) grow(task, subscripts);
    const uint64_t slot = slotOf(subscripts);
    // As in the other holdMemory calls here, the first amount is given back and the second taken,
    // which exchanges the slot's old text for the new one.
    task.holdMemory(textBytes(slot), value.string().length());
    writeSlot(slot, std::move(value));
}

// Extends the bounds to the element, in place while the storage has room for
// them (filling an array element by element allocates nothing); otherwise it
// is reallocated with each dimension that must grow doubled in that direction, or
// with less room beyond the bounds where the array's limit or the task's memory
// allow no more. The old block is held until the elements have moved.
void sclArray::grow(sclTask& task, const sclSubscripts& subscripts) {
    // The in-place path: the slot already exists, so only the bounds widen.
    if (roomContains(subscripts)) {
        extendBounds(bounds_.get(), subscripts);
        return;
    }
    auto bounds = std::make_unique<extent[]>(dimensions_);
    std::copy(bounds_.get(), bounds_.get() + dimensions_, bounds.get());
    extendBounds(bounds.get(), subscripts);
    auto room = std::make_unique<extent[]>(dimensions_);
    for (uint32_t d = 0; d < dimensions_; ++d) {
        const int64_t lower = bounds[d].lower, last = bounds[d].lower + bounds[d].size - 1;
        const extent& r = room_[d];
        // Growing downward doubles the room below, reaching further if the element lies beyond
        // that, and never below INT32_MIN. Room {0,8} and element -3 give lower -8.
        const int64_t roomLower = lower < r.lower ? std::max<int64_t>(std::min(lower, r.lower - r.size), INT32_MIN) : r.lower;
        // Growing upward is the same: room {0,8} and element 9 give last 15, so room {0,16}.
        const int64_t roomLast = last >= r.lower + r.size ? std::min<int64_t>(std::max(last, r.lower + 2 * r.size - 1), highestSubscript) : r.lower + r.size - 1;
        room[d] = {roomLower, roomLast - roomLower + 1};
    }
    // The smaller of the array's byte limit and the task's memory left, in elements.
    const uint64_t allowed = std::min(task.limits().arrayBytes, task.memoryLeft()) / elementBytes;
    // Only the bounds themselves must fit; room beyond them is cut first.
    if (countWithin(bounds.get(), dimensions_, allowed) > allowed) task.fail(sclErr::arrayTooLarge);
    shrinkRoom(room.get(), bounds.get(), dimensions_, allowed);
    const uint64_t oldCount = countWithin(room_.get(), dimensions_, UINT64_MAX);
    // The new block is held, then the old one given back once the elements have moved.
    task.holdMemory(0, countWithin(room.get(), dimensions_, UINT64_MAX) * elementBytes);
    relocate(room);
    task.holdMemory(oldCount * elementBytes, 0);
    // Set only after relocate, which walks the old bounds; the new element has no value to move.
    bounds_ = std::move(bounds);
}

bool sclArray::roomContains(const sclSubscripts& subscripts) const {
    for (uint32_t d = 0; d < dimensions_; ++d) {
        const int64_t offset = int64_t(subscripts[d]) - room_[d].lower;
        if (offset < 0 || offset >= room_[d].size) return false;
    }
    return true;
}

// Widens bounds, dimension by dimension, to take the element.
void sclArray::extendBounds(extent* bounds, const sclSubscripts& subscripts) const {
    for (uint32_t d = 0; d < dimensions_; ++d) {
        const int64_t s = subscripts[d];
        const int64_t lower = std::min(bounds[d].lower, s);
        const int64_t last = std::max(bounds[d].lower + bounds[d].size - 1, s);
        bounds[d] = {lower, last - lower + 1};
    }
}

// Moves every element within the present bounds into storage laid out by newRoom.
void sclArray::relocate(const std::unique_ptr<extent[]>& newRoom) {
    // The old storage stays readable until releaseOld below.
    allocate(countWithin(newRoom.get(), dimensions_, UINT64_MAX));
    sclSubscripts at;
    // Starts at the lower corner of the bounds.
    for (uint32_t d = 0; d < dimensions_; ++d) at.push(static_cast<int32_t>(bounds_[d].lower));
    const std::unique_ptr<extent[]> oldRoom = std::move(room_);
    for (bool more = true; more;) {
        uint64_t from = 0, to = 0, oldStride = 1, newStride = 1;
        for (uint32_t d = 0; d < dimensions_; ++d) {
            from += static_cast<uint64_t>(at[d] - oldRoom[d].lower) * oldStride;
            to += static_cast<uint64_t>(at[d] - newRoom[d].lower) * newStride;
            oldStride *= static_cast<uint64_t>(oldRoom[d].size);
            newStride *= static_cast<uint64_t>(newRoom[d].size);
        }
        moveSlot(from, to);
        more = false;
        // Odometer order with dimension 0 fastest: bounds {0,2},{0,2} visit (0,0), (1,0), (0,1),
        // (1,1).
        for (uint32_t d = 0; d < dimensions_ && !more; ++d) {
            if (at[d] + 1 < bounds_[d].lower + bounds_[d].size) {
                at.set(d, at[d] + 1);
                more = true;
            } else {
                at.set(d, static_cast<int32_t>(bounds_[d].lower));
            }
        }
    }
    releaseOld();
    // newRoom stays owned by the caller, so room_ gets its own copy.
    room_ = std::make_unique<extent[]>(dimensions_);
    std::copy(newRoom.get(), newRoom.get() + dimensions_, room_.get());
}

}  // namespace korval
