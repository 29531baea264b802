// fbyteStream and its encoding primitives, shared by the remote station protocol
// and the station cache file so that one routine writes an object to a socket or a
// file alike: big-endian 32-bit integers, reals as 23-character texts, strings
// behind a checked length header, and raw byte blocks.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "net/fsocketError.h"

namespace korval {

enum class gstringCheck { strict, lenient };

class fbyteStream {
public:
    virtual ~fbyteStream() = default;
    // Exactly count bytes, or throws fsocketError.
    virtual void write(const void* buffer, uint32_t count) = 0;
    virtual void read(void* buffer, uint32_t count) = 0;

    // The peer's protocol version: encodings older peers understand are chosen by it.
    uint32_t protocolVersion() const { return protocolVersion_; }
    void setProtocolVersion(uint32_t version) { protocolVersion_ = version; }

private:
    uint32_t protocolVersion_ = 0;
};

void writeByte(fbyteStream& stream, uint8_t value);
uint8_t readByte(fbyteStream& stream);
// One byte, 1 or 0; read back, any byte but 0 is true.
void writeFlag(fbyteStream& stream, const bool& flag);
bool readFlag(fbyteStream& stream);
void writeLong(fbyteStream& stream, uint32_t value);
uint32_t readLong(fbyteStream& stream);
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
