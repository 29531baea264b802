// Colour letters and the event record of the remote station protocol.
#include "log/loggedEvent.h"

#include <string_view>

#include "net/byteStream.h"

namespace korval {

char colourLetter(int32_t type) {
    constexpr std::string_view letters = "NRGYNRGBRGBCMY";
    // A negative type is rejected before the cast to size_t, so it cannot wrap into a large index.
    return type >= 0 && static_cast<size_t>(type) < letters.size() ? letters[static_cast<size_t>(type)] : 'N';
}

int32_t reducedEventType(int32_t type) {
    switch (type) {
        case 5: case 8: return 1;
        case 6: case 9: return 2;
        case 13: return 3;
        default: return 0;
    }
}

void writeEventRecord(fbyteStream& stream, const gloggedEvent& event) {
    // For example, type 8 sent to a peer below version 151 goes out as 1, and type 13 as 3.
    int32_t type = stream.protocolVersion() < fullEventTypesVersion ? reducedEventType(event.type) : event.type;
    writeByte(stream, eventRecordCode);
    // Only the low byte of the type is sent.
    writeByte(stream, static_cast<uint8_t>(type));
    writeByte(stream, static_cast<uint8_t>(event.origin));
    const geventTime& t = event.time;
    // These are written in the order month, day, year, hour, minute, second. readEventRecord reads
    // them in that same order, so the two must change together.
    for (int32_t value : {t.month, t.day, t.year, t.hour, t.minute, t.second}) {
        writeLong(stream, static_cast<uint32_t>(value));
    }
    writeString(stream, event.text);
}

gloggedEvent readEventRecord(fbyteStream& stream) {
    // The code byte was already consumed by the caller, so reading starts at the type.
    gloggedEvent event;
    event.type = readByte(stream);
    // Any nonzero origin byte is read as relayed.
    event.origin = readByte(stream) != 0 ? gorigin::relayed : gorigin::local;
    geventTime& t = event.time;
    for (int32_t* value : {&t.month, &t.day, &t.year, &t.hour, &t.minute, &t.second}) {
        *value = static_cast<int32_t>(readLong(stream));
    }
    event.text = readString(stream);
    return event;
}

}  // namespace korval
