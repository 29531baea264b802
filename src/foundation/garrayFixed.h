// garrayFixed: an array whose size is set once at construction or by create(),
// and changed only by resize(). Misuse throws the foundation's constant texts.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace korval {

template <class T>
class garrayFixed {
public:
    garrayFixed() = default;
    explicit garrayFixed(int32_t size) {
        if (size < 0) throw "size negative in garrayFixed::garrayFixed(int newSize)";
        if (size > 0) allocate(size);
    }
    garrayFixed(const garrayFixed& other) { *this = other; }
    // A moved-from array is left without storage, as if constructed with size 0.
    garrayFixed(garrayFixed&& other) noexcept
        : size_(std::exchange(other.size_, 0)), elements_(std::move(other.elements_)) {}
    garrayFixed& operator=(garrayFixed&& other) noexcept {
        size_ = std::exchange(other.size_, 0);
        elements_ = std::move(other.elements_);
        return *this;
    }

    // An empty array takes the source's size; otherwise the sizes must match.
    garrayFixed& operator=(const garrayFixed& other) {
        if (this == &other) return *this;
        if (!elements_) {
            if (other.size_ > 0) allocate(other.size_);
        } else if (size_ != other.size_) {
            throw "array sizes don't match in garrayFixed::operator =()";
        }
        for (int32_t i = 0; i < size_; ++i) elements_[i] = other.elements_[i];
        return *this;
    }

    void create(int32_t size) {
        if (size < 1) throw "size not positive in garrayFixed::create()";
        // The misspelt class name is the text callers have always matched on.
        if (elements_) throw "array already initialized in garrayFized::create()";
        allocate(size);
    }

    // Keeps the first min(old, new) elements.
    void resize(int32_t size) {
        if (size < 1) throw "size not positive in garrayFixed::resize()";
        auto grown = std::make_unique<T[]>(size);
        for (int32_t i = 0; i < size && i < size_; ++i) grown[i] = std::move(elements_[i]);
        elements_ = std::move(grown);
        size_ = size;
    }

    int32_t size() const { return size_; }
    T& operator[](int32_t i) { return elements_[i]; }
    const T& operator[](int32_t i) const { return elements_[i]; }
    T* begin() { return elements_.get(); }
    T* end() { return elements_.get() + size_; }
    const T* begin() const { return elements_.get(); }
    const T* end() const { return elements_.get() + size_; }

private:
    void allocate(int32_t size) {
        elements_ = std::make_unique<T[]>(size);
        size_ = size;
    }

    int32_t size_ = 0;
    std::unique_ptr<T[]> elements_;
};

}  // namespace korval
