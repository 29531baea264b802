// gstr: growth, comparison and trimming of the system's byte string.
#include "foundation/gstr.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace korval {

gstr::gstr(const char* text) {
    if (text) assign(text, static_cast<uint32_t>(std::strlen(text)));
}

gstr::gstr(const char* bytes, uint32_t length) { assign(bytes, length); }

gstr::gstr(std::string_view bytes) { assign(bytes.data(), static_cast<uint32_t>(bytes.size())); }

gstr::gstr(const gstr& other) {
    if (!other.isNull()) assign(other.buffer_, other.length_);
}

gstr::gstr(gstr&& other) noexcept { takeFrom(other); }

// Takes other's text, leaving other null; this must hold no heap buffer.
void gstr::takeFrom(gstr& other) noexcept {
    // A heap buffer is handed over as it is. Inline text cannot be shared, because the bytes sit
    // inside other, so they are copied into this object's own inline_ together with the
    // terminator.
    if (other.onHeap()) {
        buffer_ = other.buffer_;
    } else if (other.buffer_) {
        std::memcpy(inline_, other.inline_, other.length_ + 1);
        buffer_ = inline_;
    } else {
        buffer_ = nullptr;
    }
    length_ = other.length_;
    capacity_ = other.capacity_;
    // Other is left null with no capacity, so its destructor and any later reserve see no buffer
    // to free or reuse.
    other.buffer_ = nullptr;
    other.length_ = other.capacity_ = 0;
}

gstr& gstr::operator=(const gstr& other) {
    if (this == &other) return *this;
    if (other.isNull()) {
        clear();
    } else {
        assign(other.buffer_, other.length_);
    }
    return *this;
}

gstr& gstr::operator=(gstr&& other) noexcept {
    if (this != &other) {
        // takeFrom overwrites buffer_ without freeing it, so a heap buffer held here must be
        // released first.
        release();
        takeFrom(other);
    }
    return *this;
}

// Keeps the text (length_ bytes) while the buffer moves or grows.
void gstr::reserve(uint32_t capacity) {
    // A null string asking for at most 15 bytes gets the inline buffer and no allocation. A null
    // string asking for 20 falls through to realloc.
    if (buffer_ && capacity <= capacity_) return;
    if (!buffer_ && capacity <= inlineCapacity) {
        buffer_ = inline_;
        capacity_ = inlineCapacity;
        return;
    }
    // realloc on nullptr allocates fresh, which covers both null and inline strings. The extra
    // byte is for the terminator.
    char* grown = static_cast<char*>(std::realloc(onHeap() ? buffer_ : nullptr, size_t(capacity) + 1));
    if (!grown) throw std::bad_alloc();
    // realloc never saw the inline bytes, so the text moves by hand. A null string has nothing to
    // copy.
    if (buffer_ == inline_) std::memcpy(grown, inline_, length_ + 1);
    buffer_ = grown;
    capacity_ = capacity;
}

void gstr::setLength(uint32_t length) {
    // A null string set to length 0 does not return here: reserve(0) gives it the inline buffer
    // and it becomes empty.
    if (buffer_ && length == length_) return;
    reserve(length);
    // Bytes added by lengthening read as zero.
    if (length > length_) std::memset(buffer_ + length_, 0, length - length_);
    length_ = length;
    buffer_[length_] = '\0';
}

void gstr::appendGrowing(const char* bytes, uint32_t count) {
    const uint32_t needed = length_ + count;
    // Bytes taken from this very string move with the buffer when it grows.
    const bool own = buffer_ && bytes >= buffer_ && bytes < buffer_ + length_;
    const size_t offset = own ? size_t(bytes - buffer_) : 0;
    // Geometric growth keeps appending byte by byte linear. The first growth takes
    // 15 bytes, no more than the allocator's smallest block, so that short texts
    // built by appending are allocated once.
    const uint32_t grown = std::max(15u, capacity_ + capacity_ / 2);
    reserve(needed > grown ? needed : grown);
    if (own) bytes = buffer_ + offset;
    if (count) std::memmove(buffer_ + length_, bytes, count);
    length_ = needed;
    buffer_[length_] = '\0';
}

void gstr::assignGrowing(const char* bytes, uint32_t count) {
    reserve(count);
    if (count) std::memmove(buffer_, bytes, count);
    length_ = count;
    buffer_[length_] = '\0';
}

void gstr::clear() {
    release();
    buffer_ = nullptr;
    length_ = capacity_ = 0;
}

int gstr::compare(const gstr& other) const {
    // c_str makes a null string compare like an empty one, so null equals empty here.
    uint32_t common = length_ < other.length_ ? length_ : other.length_;
    const char* a = c_str();
    const char* b = other.c_str();
    for (uint32_t i = 0; i < common; ++i) {
        // As signed characters, bytes 128 to 255 are negative and sort before every ASCII byte.
        auto ca = static_cast<signed char>(a[i]);
        auto cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return length_ == other.length_ ? 0 : (length_ < other.length_ ? -1 : 1);
}

int gstr::compareNoCase(std::string_view a, std::string_view b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        // Equal bytes skip the toupper calls.
        if (a[i] == b[i]) continue;
        int ca = std::toupper(static_cast<unsigned char>(a[i]));
        int cb = std::toupper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int gstr::compareNoCase(const gstr& other) const { return compareNoCase(view(), other.view()); }

void gstr::trim() {
    // A null string stays null.
    if (!buffer_) return;
    uint32_t start = 0;
    while (start < length_ && isBlankByte(buffer_[start])) ++start;
    // The end never passes start, so an all-whitespace text ends with length 0. Example: "  ab "
    // gives start 2, end 4, and the two bytes "ab" move to the front.
    uint32_t end = length_;
    while (end > start && isBlankByte(buffer_[end - 1])) --end;
    if (start) std::memmove(buffer_, buffer_ + start, end - start);
    length_ = end - start;
    buffer_[length_] = '\0';
}

}  // namespace korval
