// The state transfer, both sides.
#include "remote/stateTransfer.h"

#include "net/bitmapHashtable.h"
#include "registers/register.h"
#include "remote/remoteProtocol.h"
#include "station/screen.h"
#include "station/screenRecord.h"
#include "station/station.h"

namespace korval {

namespace {

// Every name a record used (an indicator's register) must have been defined by
// the end: the remote copy holds no half-known object.
void requireAllDefined(gstation& mirror) {
    // The `||` short-circuits, so after the first undefined entry the rest are visited but not
    // asked; the throw comes only after both passes.
    bool undefined = false;
    mirror.registers().forEach([&](gregister& reg) { undefined = undefined || !reg.isDefined(); });
    mirror.screens().forEach([&](gscreen& screen) { undefined = undefined || !screen.isDefined(); });
    if (undefined) throw fsocketBadData;
}

// The kind byte is passed on as the format, so receiveDeclaration reads either the old or the
// current register layout.
void readRegisterItem(fbyteStream& stream, gstation& mirror, uint8_t format) {
    const gstr name = readString(stream);
    if (name.isEmpty()) throw fsocketBadData;
    int32_t created = 0;
    // The count that crossReference gives back in `created` is not used here.
    gregister& target = *mirror.registers().crossReference(name, created);
    // A register that is already defined has been sent twice.
    if (target.isDefined()) throw fsocketBadData;
    target.receiveDeclaration(stream, format);
}

}  // namespace

// For example, one screen with 3 objects and 2 controls plus 4 registers, without images, gives 6
// + 4 = 10.
uint32_t stateItemCount(gstation& station, gwithImages images) {
    uint32_t count = images == gwithImages::yes ? station.images().transferItemCount() : 0;
    station.screens().forEach([&](gscreen& screen) {
        count += uint32_t(1 + screen.objects().size() + screen.controls().size());
    });
    return count + station.registers().count();
}

// The order here (images, start byte, screens, registers, end byte) is the order readStateTransfer
// expects.
void writeStateTransfer(fbyteStream& stream, gstation& station, gwithImages images) {
    if (images == gwithImages::yes) station.images().writeImages(stream);
    writeByte(stream, stateItemsStart);
    station.screens().forEach([&](gscreen& screen) { screen.transmitDeclaration(stream); });
    station.registers().forEach([&](gregister& reg) { reg.transmitDeclaration(stream); });
    writeByte(stream, stateItemsEnd);
}

void readStateTransfer(fbyteStream& stream, gstation& mirror, uint8_t firstByte) {
    // The caller has already consumed the first byte; the image block is optional, and when it is
    // present the start marker is the byte after it.
    if (firstByte == imageBlockStart) {
        mirror.images().readImages(stream, gbitmapHashtable::gblockStart::alreadyRead);
        firstByte = readByte(stream);
    }
    if (firstByte != stateItemsStart) throw fsocketBadData;
    for (;;) {
        const uint8_t kind = readByte(stream);
        switch (kind) {
        case stateScreenItem: receiveScreenItem(mirror, stream); break;
        case stateRegisterOld:
        case stateRegisterItem: readRegisterItem(stream, mirror, kind); break;
        // Only the end marker leaves the loop, and it still fails if any name that was referenced
        // was never defined.
        case stateItemsEnd: return requireAllDefined(mirror);
        default: throw fsocketBadData;
        }
    }
}

}  // namespace korval
