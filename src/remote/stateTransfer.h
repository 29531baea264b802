// The state transfer: what a station sends a remote computer of its images,
// screens and registers after the handshake, and the remote side's reader, which
// builds the remote copy of the station from it.
#pragma once

#include <cstdint>

#include "net/byteStream.h"

namespace korval {

class gstation;

enum class gwithImages : uint8_t { no = 0, yes = 1 };

// The item count the new handshake announces, for the peer's progress: the image
// block and each image sent, each screen with each of its objects and controls,
// and one per register. Local screens and registers count, though they are not sent.
uint32_t stateItemCount(gstation& station, gwithImages images);

// The image block (with images), 0x00, every screen's record and every register's
// declaration record at the stream's version, then 0x02. Runs where register state
// is changed (the processing queue), so that what it writes is one moment's state.
void writeStateTransfer(fbyteStream& stream, gstation& station, gwithImages images);

// Reads a state transfer whose first byte was read into mirror, which must be
// empty. A missing 0x00, an unknown item kind, a screen or register sent twice,
// or a name that screens used and no record defined throws fsocketBadData.
void readStateTransfer(fbyteStream& stream, gstation& mirror, uint8_t firstByte);

}  // namespace korval
