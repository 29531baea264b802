// The screen record: what a station sends of each screen that is not LOCAL to a
// remote computer (state transfer, station cache), and the codes of the object
// records inside it. After the item kind 0 and the screen's name: its title, its
// bounds (four longs), its background (a flag, then three bytes when given), its
// IN_MENU and SHOW flags, the indicator records (the newest first, as the screen
// lists them) and a zero byte, then the overlay records and a zero byte. The
// overlays are the drawn objects that are not indicators in drawing order, with a
// place record where an indicator is drawn (the indicators fill the places oldest
// first), then the buttons in order, then the acknowledge control.
#pragma once

#include <cstdint>

#include "net/byteStream.h"
#include "station/graphicObject.h"

namespace korval {

class gscreen;
class gstation;

// ORDER DRAWN KINDS: the codes of drawn objects follow gdrawnKind, from 1.
enum gobjectRecord : uint8_t {
    recordEnd = 0,
    recordBitmap = 1,  // the six shapes are also the shape byte of a state indicator
    recordText = 6,
    recordLabel = 7,
    recordStringIndicator = 8,
    recordMultistateIndicator = 12,
    recordIndicatorPlace = 13,
    recordNetworkControl = 14,  // ORDER CONTROL KINDS: the buttons follow gcontrolKind
    recordScreenControl = 16,
    recordAckControl = 17,
};

// The code of a drawn kind (not a button).
uint8_t recordCodeOf(gdrawnKind kind);
// The drawn kind of a code from recordBitmap to recordMultistateIndicator.
gdrawnKind drawnKindOf(uint8_t code);

// Reads a screen item after its kind: the name, then the record into the screen of
// that name, found or created. A screen already defined, or a malformed record, is
// fsocketBadData.
gscreen& receiveScreenItem(gstation& station, fbyteStream& stream);

}  // namespace korval
