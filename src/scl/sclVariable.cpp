// Scalar variables as words (assignment, reference), subscript lists, and what a
// reference reads and writes.
#include "scl/sclVariable.h"

#include <algorithm>

#include "scl/sclTask.h"

namespace korval {

sclSubscripts& sclSubscripts::operator=(const sclSubscripts& other) {
    if (this == &other) return *this;
    clear();
    for (uint32_t i = 0; i < other.count_; ++i) push(other[i]);
    return *this;
}

void sclSubscripts::push(int32_t subscript) {
    if (count_ == capacity_) {
        const uint32_t grown = capacity_ * 2;
        auto larger = std::make_unique<int32_t[]>(grown);
        std::copy(data(), data() + count_, larger.get());
        heap_ = std::move(larger);
        capacity_ = grown;
    }
    mutableData()[count_++] = subscript;
}

bool sclSubscripts::operator==(const sclSubscripts& other) const {
    return count_ == other.count_ && std::equal(data(), data() + count_, other.data());
}

sclState sclVariable::readAssignedValue(sclTask& task, sclKeyword* next, sclValue& value) {
    if (next != task.words().equal) next->generateAssignmentError(task, true);
    return task.endOf(task.parseKeyword(true)->parseExpression(task, value, sclLevel::full));
}

sclState sclVariable::execute(sclTask& task, sclState) {
    sclValue value;
    const sclState state = readAssignedValue(task, readAfterScalar(task), value);
    if (value.baseType() != baseType()) task.fail(sclErr::typeMismatch);
    setValueDirect(task, std::move(value));
    return state;
}

void sclStringVariable::setValueDirect(sclTask& task, sclValue&& value) {
    task.holdMemory(text_.length(), value.string().length());
    text_ = std::move(value.string());
}

sclKeyword* sclVariable::parseReference(sclTask& task, sclReference& reference) {
    reference.setScalar(this);
    return readAfterScalar(task);
}

void sclReference::get(sclValue& value) const {
    if (variable_->isArray()) {
        static_cast<const sclArray*>(variable_)->getElement(subscripts_, value);
    } else {
        variable_->getValueDirect(value);
    }
}

void sclReference::set(sclTask& task, sclValue&& value) const {
    if (value.baseType() != variable_->baseType()) task.fail(sclErr::typeMismatch);
    if (variable_->isArray()) {
        static_cast<sclArray*>(variable_)->setElement(task, subscripts_, std::move(value));
    } else {
        variable_->setValueDirect(task, std::move(value));
    }
}

}  // namespace korval
