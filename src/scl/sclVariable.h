// Variables of a task: scalars of the three types and arrays whose bounds grow as
// elements are assigned, and sclReference, what an assignment writes to (a
// variable, or an array element named by its subscripts).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"
#include "scl/sclKeyword.h"

namespace korval {

// The subscripts of one array element. Up to four are kept inline, so reading
// and assigning elements of ordinary arrays allocates nothing.
class sclSubscripts {
public:
    sclSubscripts() = default;
    sclSubscripts(const sclSubscripts& other) { *this = other; }
    sclSubscripts& operator=(const sclSubscripts& other);

    uint32_t count() const { return count_; }
    int32_t operator[](uint32_t i) const { return data()[i]; }
    const int32_t* data() const { return heap_ ? heap_.get() : inline_; }
    void clear() { count_ = 0; }
    void push(int32_t subscript);
    void set(uint32_t i, int32_t subscript) { mutableData()[i] = subscript; }
    bool operator==(const sclSubscripts& other) const {
        return count_ == other.count_ && (count_ == 0 || sameElements(other));
    }

private:
    static constexpr uint32_t inlineCount = 4;
    int32_t* mutableData() { return heap_ ? heap_.get() : inline_; }
    // Of two lists of the same count.
    bool sameElements(const sclSubscripts& other) const;

    uint32_t count_ = 0;
    uint32_t capacity_ = inlineCount;
    int32_t inline_[inlineCount] = {};
    std::unique_ptr<int32_t[]> heap_;
};

class sclVariable : public sclWord, public jhashEntry<gstr> {
public:
    explicit sclVariable(gstr name, bool isArray = false) : name_(std::move(name)), isArray_(isArray) {}
    const gstr& key() const override { return name_; }
    const gstr& name() const { return name_; }

    // STRING, NUMBER or BOOLEAN.
    virtual uint32_t baseType() const = 0;
    bool isArray() const { return isArray_; }

    // An assignment: variable, "=", expression, statement end (arrays: sclArray).
    sclState execute(sclTask& task, sclState state) override;
    // A scalar: the next word read without entering variables ("[" 23, "(" 24).
    sclKeyword* parseReference(sclTask& task, sclReference& reference) override;

    // Scalars only: stores a value of the variable's base type (the caller checks);
    // a string is held in the task's memory (error 1 beyond its ceiling).
    virtual void setValueDirect(sclTask& task, sclValue&& value) = 0;

protected:
    // next must be "=" (else its assignment error); reads the expression after it,
    // which must end the statement, into value and returns the state of that end.
    static sclState readAssignedValue(sclTask& task, sclKeyword* next, sclValue& value);
    // next must be "=" (else its assignment error); returns the word after it.
    static sclKeyword* readEqualSign(sclTask& task, sclKeyword* next);
    // A scalar's assignment from the expression whose first word has been read.
    virtual sclState assign(sclTask& task, sclKeyword* first);
    // end ended the assigned expression, whose value is stored: the state of the
    // statement end (else end's error), then error 82 for a value of another type.
    sclState finishAssignment(sclTask& task, sclKeyword* end, sclValue& value);

private:
    gstr name_;
    bool isArray_;
};

class sclNumericalVariable final : public sclVariable {
public:
    using sclVariable::sclVariable;
    double number() const { return number_; }
    void setNumber(double x) {
        number_ = x;
        type_ = sclValue::classify(x);
    }
    uint32_t baseType() const override { return sclValue::NUMBER; }
    void getValueDirect(sclValue& value) const override { value.setClassifiedNumber(number_, type_); }
    // The most read word of all: the value without a further virtual call.
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool) override;
    void setValueDirect(sclTask&, sclValue&& value) override {
        number_ = value.number();
        type_ = value.type();
    }

private:
    double number_ = 0;
    uint32_t type_ = sclValue().type();
};

class sclStringVariable final : public sclVariable {
public:
    using sclVariable::sclVariable;
    uint32_t baseType() const override { return sclValue::STRING; }
    void getValueDirect(sclValue& value) const override { value.setString(text_.view().substr(0, shown_)); }
    void setValueDirect(sclTask& task, sclValue&& value) override;

private:
    class appendScope;
    // A$ = A$ + ... appends to the text where it stands.
    sclState assign(sclTask& task, sclKeyword* first) override;
    sclState appendInPlace(sclTask& task);

    gstr text_;
    // While an append runs, what the variable reads as: its text from before the
    // statement, which the append only extends.
    uint32_t shown_ = UINT32_MAX;
};

class sclBooleanVariable final : public sclVariable {
public:
    using sclVariable::sclVariable;
    uint32_t baseType() const override { return sclValue::BOOLEAN; }
    void getValueDirect(sclValue& value) const override { value.setBoolean(flag_); }
    void setValueDirect(sclTask&, sclValue&& value) override { flag_ = value.boolean(); }

private:
    bool flag_ = false;
};

// An array: per dimension a lower bound and a size, fixed in number by the first
// use. Elements are stored densely, the first subscript varying fastest. The
// storage keeps room beyond the bounds, grown geometrically in the direction of
// growth, so that an array filled one element at a time is not copied each time.
class sclArray : public sclVariable {
public:
    explicit sclArray(gstr name) : sclVariable(std::move(name), true) {}
    ~sclArray() override;

    // An assignment to an element: "[" subscripts "]", "=", expression, statement end.
    sclState execute(sclTask& task, sclState state) override;
    // The element's value, after "[" subscripts "]"; the next word is read without
    // entering variables. Outside the bounds an element reads as 0, "" or false.
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
    sclKeyword* parseReference(sclTask& task, sclReference& reference) override;
    void setValueDirect(sclTask& task, sclValue&& value) override;  // internal error: arrays have elements

    // Reads "[" e1, e2, ... "]" (the "[" already read) into subscripts: on first use
    // the count fixes the dimensions (readIndecesAndCreate), afterwards it must match
    // them (readIndeces). Returns the word after "]".
    sclKeyword* readSubscripts(sclTask& task, sclSubscripts& subscripts);

    void getElement(const sclSubscripts& subscripts, sclValue& value) const;
    // Grows the bounds to take the element when needed (error 1 "Array too large"
    // beyond the array's limit or the task's memory ceiling), then stores value, which
    // has the array's base type; the task holds the text of a string element.
    void setElement(sclTask& task, const sclSubscripts& subscripts, sclValue&& value);

    uint32_t dimensions() const { return dimensions_; }
    int32_t lowerBound(uint32_t dimension) const;
    uint32_t size(uint32_t dimension) const;

protected:
    // Element storage of the derived type: slot i of a block of count slots.
    virtual void allocate(uint64_t count) = 0;
    virtual void readSlot(uint64_t slot, sclValue& value) const = 0;
    virtual void writeSlot(uint64_t slot, sclValue&& value) = 0;
    virtual void readDefault(sclValue& value) const = 0;
    // Moves slot from of the old block into slot to of the block allocate() made.
    virtual void moveSlot(uint64_t from, uint64_t to) = 0;
    virtual void releaseOld() = 0;
    // What the element in slot holds besides its 8 bytes (the text of a string).
    virtual uint64_t textBytes(uint64_t slot) const {
        (void)slot;
        return 0;
    }

private:
    struct extent {
        int64_t lower;  // first subscript
        int64_t size;   // number of subscripts from lower
    };
    void create(sclTask& task, const sclSubscripts& subscripts);
    bool contains(const sclSubscripts& subscripts) const;
    bool roomContains(const sclSubscripts& subscripts) const;
    void extendBounds(extent* bounds, const sclSubscripts& subscripts) const;
    uint64_t slotOf(const sclSubscripts& subscripts) const;
    void grow(sclTask& task, const sclSubscripts& subscripts);
    void relocate(const std::unique_ptr<extent[]>& newRoom);

    uint32_t dimensions_ = 0;
    std::unique_ptr<extent[]> bounds_;  // what the program sees
    std::unique_ptr<extent[]> room_;    // what the storage holds, containing bounds_
};

template <class T>
class sclArrayOf : public sclArray {
public:
    using sclArray::sclArray;

protected:
    void allocate(uint64_t count) override {
        auto fresh = std::make_unique<T[]>(count);
        old_ = std::move(slots_);
        slots_ = std::move(fresh);
    }
    void moveSlot(uint64_t from, uint64_t to) override { slots_[to] = std::move(old_[from]); }
    void releaseOld() override { old_.reset(); }

    std::unique_ptr<T[]> slots_;
    std::unique_ptr<T[]> old_;
};

class sclNumericalArray final : public sclArrayOf<double> {
public:
    using sclArrayOf::sclArrayOf;
    uint32_t baseType() const override { return sclValue::NUMBER; }

private:
    void readSlot(uint64_t slot, sclValue& value) const override { value.setNumber(slots_[slot]); }
    void writeSlot(uint64_t slot, sclValue&& value) override { slots_[slot] = value.number(); }
    void readDefault(sclValue& value) const override { value.setNumber(0); }
};

class sclStringArray final : public sclArrayOf<gstr> {
public:
    using sclArrayOf::sclArrayOf;
    uint32_t baseType() const override { return sclValue::STRING; }

private:
    void readSlot(uint64_t slot, sclValue& value) const override { value.setString(slots_[slot].view()); }
    void writeSlot(uint64_t slot, sclValue&& value) override { slots_[slot] = std::move(value.string()); }
    void readDefault(sclValue& value) const override { value.setString(std::string_view()); }
    uint64_t textBytes(uint64_t slot) const override { return slots_[slot].length(); }
};

class sclBooleanArray final : public sclArrayOf<bool> {
public:
    using sclArrayOf::sclArrayOf;
    uint32_t baseType() const override { return sclValue::BOOLEAN; }

private:
    void readSlot(uint64_t slot, sclValue& value) const override { value.setBoolean(slots_[slot]); }
    void writeSlot(uint64_t slot, sclValue&& value) override { slots_[slot] = value.boolean(); }
    void readDefault(sclValue& value) const override { value.setBoolean(false); }
};

// What an assignment, FOR, NEXT or a statement's variable argument writes to: a
// scalar variable, or an array element by its subscripts (kept as subscripts, not
// as a slot, since the array may grow in between).
class sclReference {
public:
    sclVariable* variable() const { return variable_; }
    const sclSubscripts& subscripts() const { return subscripts_; }
    uint32_t baseType() const { return variable_->baseType(); }

    void setScalar(sclVariable* variable) {
        variable_ = variable;
        subscripts_.clear();
    }
    void setElement(sclArray* array) { variable_ = array; }
    sclSubscripts& subscriptsToFill() { return subscripts_; }

    void get(sclValue& value) const;
    // A value of another base type than the variable is error 82 "Type mismatch".
    void set(sclTask& task, sclValue&& value) const;
    bool operator==(const sclReference& other) const {
        return variable_ == other.variable_ && subscripts_ == other.subscripts_;
    }

private:
    sclVariable* variable_ = nullptr;
    sclSubscripts subscripts_;
};

// A letter or "_", then letters, digits or "_", optionally "$" or "%" at the end;
// and not a keyword, which could never be read as a variable.
bool sclIsVariableName(std::string_view name);

}  // namespace korval
