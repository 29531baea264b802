// fbyteStream and its encoding primitives, shared by the remote station protocol
// and the station cache file so that one routine writes an object to a socket or a
// file alike: big-endian 32-bit integers, reals as 23-character texts, strings
// behind a checked length header, and raw byte blocks.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/gstr.h"
#include "net/fsocketError.h"

namespace korval {

enum class gstringCheck { strict, lenient };

// A stream may lend a window of its own buffer (bytes received and not yet read,
// room left before its next flush): reads and writes that fit are copied inline,
// and only the rest reaches the stream's virtual readMore/writeMore, which refill
// or flush and move the window. A field then costs a bounds check and a copy.
class fbyteStream {
public:
    virtual ~fbyteStream() = default;
    // Exactly count bytes, or throws fsocketError.
    void write(const void* buffer, uint32_t count) {
        if (count <= size_t(writeEnd_ - writeAt_)) {
            if (count) std::memcpy(writeAt_, buffer, count);
            writeAt_ += count;
            return;
        }
        writeMore(buffer, count);
    }
    void read(void* buffer, uint32_t count) {
        if (count <= size_t(readEnd_ - readAt_)) {
            if (count) std::memcpy(buffer, readAt_, count);
            readAt_ += count;
            return;
        }
        readMore(buffer, count);
    }

    // The peer's protocol version: encodings older peers understand are chosen by it.
    uint32_t protocolVersion() const { return protocolVersion_; }
    void setProtocolVersion(uint32_t version) { protocolVersion_ = version; }

protected:
    // The whole of a write or read that did not fit the window, whose bytes the
    // stream owns: the window's contents are the stream's to consume first.
    virtual void writeMore(const void* buffer, uint32_t count) = 0;
    virtual void readMore(void* buffer, uint32_t count) = 0;

    // Bytes [readAt_, readEnd_) are readable, [writeAt_, writeEnd_) writable; both
    // empty (null) for a stream that buffers nothing.
    const uint8_t* readAt_ = nullptr;
    const uint8_t* readEnd_ = nullptr;
    uint8_t* writeAt_ = nullptr;
    uint8_t* writeEnd_ = nullptr;

private:
    uint32_t protocolVersion_ = 0;
};

inline void writeByte(fbyteStream& stream, uint8_t value) { stream.write(&value, 1); }
inline uint8_t readByte(fbyteStream& stream) {
    uint8_t value = 0;
    stream.read(&value, 1);
    return value;
}
// One byte, 1 or 0; read back, any byte but 0 is true.
inline void writeFlag(fbyteStream& stream, const bool& flag) { writeByte(stream, flag ? 1 : 0); }
inline bool readFlag(fbyteStream& stream) { return readByte(stream) != 0; }
inline void writeLong(fbyteStream& stream, uint32_t value) {
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    stream.write(bytes, 4);
}
inline uint32_t readLong(fbyteStream& stream) {
    uint8_t bytes[4];
    stream.read(bytes, 4);
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}
// 23 bytes: "%-+23.15e" in the C locale, whatever the user's decimal separator.
void writeDouble(fbyteStream& stream, double value);
double readDouble(fbyteStream& stream);
// Header 0xFFFFFFFF for a null string; otherwise the length L (modulo 65536) in
// the low half and L ^ 0x5555 in the high half, then L bytes.
void writeString(fbyteStream& stream, const gstr& text);
// A bad check half throws fsocketBadData (strict) or yields a null string after
// the header alone (lenient).
gstr readString(fbyteStream& stream, gstringCheck check = gstringCheck::strict);

}  // namespace korval
