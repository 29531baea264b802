// gstr: the byte string of the whole system. A buffer plus a 32-bit length, always
// NUL-terminated; a null string (no buffer) and an empty one are distinct values:
// the station file reader returns null at end of file, empty for an empty line.
// Texts of up to 15 bytes live inside the object, longer ones on the heap.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace korval {

class gstr {
public:
    gstr() noexcept {}  // null; the inline bytes are written before they are read
    gstr(const char* text);  // null when text is null
    gstr(const char* bytes, uint32_t length);
    explicit gstr(std::string_view bytes);
    gstr(const gstr& other);
    gstr(gstr&& other) noexcept;
    gstr& operator=(const gstr& other);
    gstr& operator=(gstr&& other) noexcept;
    // Inline: every value of the interpreter holds a string and ends often.
    ~gstr() { release(); }

    bool isNull() const { return buffer_ == nullptr; }
    bool isEmpty() const { return length_ == 0; }  // true for null strings too
    uint32_t length() const { return length_; }
    // The bytes, NUL-terminated; "" for a null string so callers may always read it.
    const char* c_str() const { return buffer_ ? buffer_ : ""; }
    char* data() { return buffer_; }
    char operator[](uint32_t i) const { return buffer_[i]; }
    char& operator[](uint32_t i) { return buffer_[i]; }
    std::string_view view() const { return {c_str(), length_}; }

    // Reallocates to length + 1 bytes and writes the terminator; a null string set to
    // length 0 becomes empty. Setting a non-null string to its own length does nothing.
    void setLength(uint32_t length);
    // Inline while the bytes fit the buffer: the common case of a string reused
    // from line to line or built up by appending.
    void append(const char* bytes, uint32_t count) {
        if (!buffer_ || count > capacity_ - length_) return appendGrowing(bytes, count);
        if (count) std::memmove(buffer_ + length_, bytes, count);
        length_ += count;
        buffer_[length_] = '\0';
    }
    void append(std::string_view bytes) { append(bytes.data(), static_cast<uint32_t>(bytes.size())); }
    void append(char c) { append(&c, 1); }
    void assign(const char* bytes, uint32_t count) {
        if (!buffer_ || count > capacity_) return assignGrowing(bytes, count);
        if (count) std::memmove(buffer_, bytes, count);
        length_ = count;
        buffer_[length_] = '\0';
    }
    void clear();  // back to null

    // Bytes compared as signed characters, then lengths: a proper prefix is smaller.
    int compare(const gstr& other) const;
    // Both sides through toupper, then lengths.
    int compareNoCase(const gstr& other) const;
    static int compareNoCase(std::string_view a, std::string_view b);
    // Leading and trailing whitespace removed; only whitespace leaves an empty string.
    void trim();

    bool operator==(const gstr& other) const { return compare(other) == 0; }
    bool operator==(std::string_view other) const { return view() == other; }
    bool operator==(const char* other) const { return view() == std::string_view(other ? other : ""); }

private:
    static constexpr uint32_t inlineCapacity = 15;

    void reserve(uint32_t capacity);
    void appendGrowing(const char* bytes, uint32_t count);
    void assignGrowing(const char* bytes, uint32_t count);
    bool onHeap() const { return buffer_ && buffer_ != inline_; }
    // Frees a heap buffer; the fields are left for the caller to set.
    void release() {
        if (onHeap()) std::free(buffer_);
    }
    void takeFrom(gstr& other) noexcept;

    char* buffer_ = nullptr;  // null, inline_, or a heap block
    uint32_t length_ = 0;
    uint32_t capacity_ = 0;  // bytes usable before the terminator
    char inline_[inlineCapacity + 1];
};

// Whitespace of the station file and of trimming: blank and bytes 9 to 13.
inline bool isBlankByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isDigitByte(char c) { return c >= '0' && c <= '9'; }
// 0 to 15 for a hexadecimal digit in either case, -1 for anything else.
inline int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace korval
