// gloggedEvent: one event as the log records it and as it travels to remote
// computers in the event record (code 0x0C): its time in universal time, its type
// (0 to 13, which chooses the line's colour letter), its text, and whether it was
// received from another station.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"
#include "log/eventTime.h"

namespace korval {

class fbyteStream;

enum class gorigin : uint8_t { local = 0, relayed = 1 };

struct gloggedEvent {
    geventTime time;
    int32_t type = 0;
    gorigin origin = gorigin::local;
    gstr text;

    bool operator==(const gloggedEvent&) const = default;
};

// "NRGYNRGBRGBCMY" by type; N for a type outside 0 to 13.
char colourLetter(int32_t type);

constexpr uint8_t eventRecordCode = 0x0C;
// Peers older than this know only types 0 to 3.
constexpr uint32_t fullEventTypesVersion = 151;

// The code byte, the type (reduced for older peers by the stream's protocol
// version), the origin, the six time values and the text.
void writeEventRecord(fbyteStream& stream, const gloggedEvent& event);
// The rest of a record whose code byte the caller has read. Throws fsocketError
// as the stream does.
gloggedEvent readEventRecord(fbyteStream& stream);

// The type an older peer is sent: 5 and 8 are 1, 6 and 9 are 2, 13 is 3, others 0.
int32_t reducedEventType(int32_t type);

}  // namespace korval
