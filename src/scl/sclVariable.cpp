// Scalar variables as words (assignment, reference), subscript lists, and what a
// reference reads and writes.
#include "scl/sclVariable.h"

#include <algorithm>
#include <cctype>

#include "scl/sclKeywordTable.h"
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

bool sclSubscripts::sameElements(const sclSubscripts& other) const {
    return std::equal(data(), data() + count_, other.data());
}

sclKeyword* sclNumericalVariable::parseValue(sclTask& task, sclValue& value, bool) {
    value.setClassifiedNumber(number_, type_);
    return task.readAfterScalar();
}

sclKeyword* sclVariable::readEqualSign(sclTask& task, sclKeyword* next) {
    if (next != task.words().equal) next->generateAssignmentError(task, true);
    return task.parseKeyword(true);
}

sclState sclVariable::readAssignedValue(sclTask& task, sclKeyword* next, sclValue& value) {
    return task.endOf(readEqualSign(task, next)->parseExpression(task, value, sclLevel::full));
}

sclState sclVariable::execute(sclTask& task, sclState) {
    return assign(task, readEqualSign(task, task.readAfterScalar()));
}

sclState sclVariable::assign(sclTask& task, sclKeyword* first) {
    sclValue value;
    sclKeyword* end = first->parseExpression(task, value, sclLevel::full);
    return finishAssignment(task, end, value);
}

sclState sclVariable::finishAssignment(sclTask& task, sclKeyword* end, sclValue& value) {
    const sclState state = task.endOf(end);
    if (value.baseType() != baseType()) task.fail(sclErr::typeMismatch);
    setValueDirect(task, std::move(value));
    return state;
}

void sclStringVariable::setValueDirect(sclTask& task, sclValue&& value) {
    task.holdMemory(text_.length(), value.string().length());
    text_ = std::move(value.string());
}

// While A$ = A$ + ... runs, A$ reads as its text from before the statement; unless
// the append is kept, A$ gets that text back (the task holding its length again).
class sclStringVariable::appendScope {
public:
    appendScope(sclTask& task, sclStringVariable& variable)
        : task_(task), variable_(variable), before_(variable.text_.length()) {
        variable.shown_ = before_;
    }
    ~appendScope() { giveBack(); }
    appendScope(const appendScope&) = delete;
    appendScope& operator=(const appendScope&) = delete;

    void keep() { end(); }
    // Shortening neither allocates nor fails: the scope ends without throwing.
    void giveBack() {
        if (ended_) return;
        task_.holdMemory(variable_.text_.length(), before_);
        if (!variable_.text_.isNull()) variable_.text_.setLength(before_);
        end();
    }

private:
    void end() {
        variable_.shown_ = UINT32_MAX;
        ended_ = true;
    }

    sclTask& task_;
    sclStringVariable& variable_;
    uint32_t before_;
    bool ended_ = false;
};

sclState sclStringVariable::assign(sclTask& task, sclKeyword* first) {
    if (first != this) return sclVariable::assign(task, first);
    return appendInPlace(task);
}

// A$ = A$ + e1 + e2 ...: each right operand, read as the expression loop reads it,
// is appended where A$ stands, so that a long string grows at the cost of what is
// appended (the text grows geometrically). An expression that goes on past its
// sums (to a comparison, or to a fault) goes on as anywhere else from a copy of the
// sum, with A$ given back its text.
sclState sclStringVariable::appendInPlace(sclTask& task) {
    sclTask::nestingGuard nested(task);  // the level parseExpression would hold
    appendScope scope(task, *this);
    sclKeyword* word = task.readAfterScalar();
    while (word == task.words().plus) {
        sclValue right;
        word = task.parseKeyword(true)->parseExpression(task, right, sclLevel::sum);
        if (!right.isString()) task.fail(sclErr::typeMismatch);
        task.growHeldString(text_.length(), uint64_t(text_.length()) + right.string().length());
        text_.append(right.string().view());
    }
    if (word->isStatementEnd()) {
        scope.keep();
        return task.endOf(word);
    }
    sclValue value;
    value.setString(text_.view());
    scope.giveBack();
    return finishAssignment(task, applyOperators(task, word, value, sclLevel::full), value);
}

sclKeyword* sclVariable::parseReference(sclTask& task, sclReference& reference) {
    reference.setScalar(this);
    return task.readAfterScalar();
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

bool sclIsVariableName(std::string_view name) {
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
    for (size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        const bool suffix = i + 1 == name.size() && (c == '$' || c == '%');
        if (!suffix && !std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return sclKeywordTable::instance().find(name) == nullptr;
}

}  // namespace korval
