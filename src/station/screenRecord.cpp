// The screen record: gscreen::transmitDeclaration on the station computer and
// receiveDeclaration on the remote computer, which reads the whole record aside
// before it touches the screen, so that a malformed one leaves it as it was.
#include "station/screenRecord.h"

#include <memory>
#include <utility>
#include <vector>

#include "station/screen.h"
#include "station/screenIndicators.h"
#include "station/screenValueRecords.h"
#include "station/station.h"

namespace korval {

namespace {

// The first byte of a screen record; receiveScreenItem reads from the name on, not this byte.
constexpr uint8_t screenItemKind = 0;

}  // namespace

// Codes follow the gdrawnKind order from recordBitmap, and drawnKindOf undoes it; callers check a
// code's range before converting it.
uint8_t recordCodeOf(gdrawnKind kind) { return uint8_t(recordBitmap + int(kind)); }

gdrawnKind drawnKindOf(uint8_t code) { return gdrawnKind(code - recordBitmap); }

gscreen& receiveScreenItem(gstation& station, fbyteStream& stream) {
    const gstr name = readString(stream);
    // An empty name is bad data; otherwise crossReference finds or creates the screen, and
    // receiveDeclaration rejects one already defined.
    if (name.isEmpty()) throw fsocketBadData;
    int32_t created = 0;
    gscreen& screen = *station.screens().crossReference(name, created);
    screen.receiveDeclaration(stream);
    return screen;
}

// What a record holds, until the screen takes it whole.
struct gscreen::receivedObjects {
    std::vector<std::unique_ptr<ggraphicObject>> objects;
    // The indicators newest first, as indicators_ holds them; these pointers stay valid as
    // ownership moves out of unplaced.
    std::vector<ggraphicObject*> indicatorList;
    // The indicators not yet placed among the objects, newest first; null once placed.
    std::vector<std::unique_ptr<ggraphicObject>> unplaced;
    // How many of unplaced have been moved into objects; readOverlays requires it to reach
    // unplaced.size().
    size_t placed = 0;
    std::vector<std::unique_ptr<gscreenControl>> controls;
    std::unique_ptr<gackControl> ackControl;
};

void gscreen::transmitDeclaration(fbyteStream& stream) const {
    // A LOCAL screen writes not even the kind byte.
    if (isLocal()) return;
    writeByte(stream, screenItemKind);
    writeString(stream, name());
    writeString(stream, title());
    writeRectangle(stream, bounds_);
    writeOptional(stream, background_, writeColour);
    writeFlag(stream, inMenu());
    writeFlag(stream, shows());
    transmitObjects(stream);
}

void gscreen::transmitObjects(fbyteStream& stream) const {
    auto writeObject = [&](uint8_t code, const ggraphicObject& object) {
        writeByte(stream, code);
        object.transmitRecord(stream);
    };
    // Two sections, each ended by recordEnd: first every indicator's record newest first, then
    // drawing order with just a place marker per indicator, then controls and the acknowledge
    // control. Objects R, A, T, B with indicators A and B write B, A, End, R, Place, T, Place,
    // controls, End.
    for (const ggraphicObject* indicator : indicators_) writeObject(recordCodeOf(indicator->kind()), *indicator);
    writeByte(stream, recordEnd);
    for (const auto& object : objects_) {
        if (isIndicatorKind(object->kind())) {
            writeByte(stream, recordIndicatorPlace);
        } else {
            writeObject(recordCodeOf(object->kind()), *object);
        }
    }
    // Control codes are recordNetworkControl plus the gcontrolKind value; readOverlays subtracts
    // it back.
    for (const auto& control : controls_) writeObject(uint8_t(recordNetworkControl + int(control->control())), *control);
    if (ackControl_) {
        writeByte(stream, recordAckControl);
        ackControl_->transmitRecord(stream);
    }
    writeByte(stream, recordEnd);
}

void gscreen::receiveDeclaration(fbyteStream& stream) {
    if (isDefined()) throw fsocketBadData;
    gstr title = readString(stream);
    const grectangle bounds = readRectangle(stream);
    std::optional<gcolour> background = readOptional(stream, readColour);
    const bool inMenu = readFlagStrictly(stream);
    const bool show = readFlagStrictly(stream);
    receivedObjects received;
    readIndicators(stream, received);
    readOverlays(stream, received);
    title_ = std::move(title);
    // boundsGiven_ is set too, so the bounds count as given.
    boundsGiven_ = bounds_ = bounds;
    background_ = background;
    inMenu_ = inMenu;
    // Never LOCAL: a LOCAL screen is never transmitted.
    local_ = false;
    show_ = show;
    // adoptReceived attaches indicators to their registers, so it comes after every throw point;
    // finish follows once the screen holds its objects.
    adoptReceived(std::move(received));
    gdeclaredIn::finish();
}

void gscreen::readIndicators(fbyteStream& stream, receivedObjects& received) {
    for (uint8_t code; (code = readByte(stream)) != recordEnd;) {
        // Only indicator codes may appear here; a drawn-shape or control code is bad data.
        if (code < recordStringIndicator || code > recordMultistateIndicator) throw fsocketBadData;
        std::unique_ptr<ggraphicObject> indicator = makeObject(drawnKindOf(code), gdrawnKind::rectangle);
        indicator->receiveRecord(stream);
        received.indicatorList.push_back(indicator.get());
        // unplaced owns each indicator until a place marker moves it into objects.
        received.unplaced.push_back(std::move(indicator));
    }
}

void gscreen::readOverlays(fbyteStream& stream, receivedObjects& received) {
    for (uint8_t code; (code = readByte(stream)) != recordEnd;) {
        if (code >= recordBitmap && code <= recordLabel) {
            received.objects.push_back(makeObject(drawnKindOf(code), gdrawnKind::rectangle));
            received.objects.back()->receiveRecord(stream);
        } else if (code == recordIndicatorPlace) {
            placeIndicator(received);
        } else if (code >= recordNetworkControl && code <= recordScreenControl) {
            auto control = std::make_unique<gscreenControl>(*this, gcontrolKind(code - recordNetworkControl));
            control->receiveRecord(stream);
            received.controls.push_back(std::move(control));
        } else if (code == recordAckControl && !received.ackControl) {
            received.ackControl = std::make_unique<gackControl>(station());
            received.ackControl->receiveRecord(stream);
        } else {
            throw fsocketBadData;
        }
    }
    // Each indicator must be placed exactly once: too few markers throw here, too many in
    // placeIndicator.
    if (received.placed != received.unplaced.size()) throw fsocketBadData;
}

// The places are in drawing order, which is the indicators' order reversed.
void gscreen::placeIndicator(receivedObjects& received) {
    if (received.placed == received.unplaced.size()) throw fsocketBadData;
    ++received.placed;
    // Counting from the back: with unplaced B, A, the first marker takes index 1 (A) and the
    // second index 0 (B), leaving null behind each.
    received.objects.push_back(std::move(received.unplaced[received.unplaced.size() - received.placed]));
}

void gscreen::adoptReceived(receivedObjects&& received) {
    objects_ = std::move(received.objects);
    indicators_ = std::move(received.indicatorList);
    controls_ = std::move(received.controls);
    ackControl_ = std::move(received.ackControl);
    for (ggraphicObject* indicator : indicators_) static_cast<gindicator*>(indicator)->attach();
}

}  // namespace korval
