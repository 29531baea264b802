// ggraphicObject: the base of everything a screen draws or offers to the operator.
// It knows its screen, its bounding rectangle (unset coordinates until given) and
// its user level, and takes USER_LEVEL; every other keyword goes to the base.
#pragma once

#include <cstdint>
#include <optional>

#include "net/bitmap.h"
#include "station/screenValues.h"
#include "station/userLevel.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

class fbyteStream;
class gscreen;
class gregister;
class gbitmap;

// What a drawn object is, by the keyword that opens its block.
enum class gdrawnKind {
    bitmap, ellipse, line, rectangle, spline, text, label,
    stringIndicator, digitalIndicator, analogIndicator, bistateIndicator, multistateIndicator,
    control,  // a CONTROL or CONTROL2 button, kept apart from the drawn objects
};

inline bool isIndicatorKind(gdrawnKind kind) {
    return kind >= gdrawnKind::stringIndicator && kind <= gdrawnKind::multistateIndicator;
}

class ggraphicObject : public gkeywordReceiver {
public:
    explicit ggraphicObject(gscreen& screen) : screen_(screen) {}

    virtual gdrawnKind kind() const = 0;
    gscreen& screen() const { return screen_; }
    const grectangle& bounds() const { return bounds_; }
    // Level 1 (NONE) unless USER_LEVEL gave another.
    guserLevel userLevel() const { return userLevel_.value_or(guserLevel{}); }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;

    // The part every kind writes first: the bounds (left, top, right, bottom as
    // 32-bit integers), the level as one byte, and the operation index as one byte
    // for a level given by operation only. readFrom is its inverse.
    void writeTo(fbyteStream& stream) const;
    void readFrom(fbyteStream& stream);

    // The object's record in its screen's record, after its kind byte: writeTo's
    // part, then the kind's own fields. receiveRecord fills a new object of a remote
    // station's screen and throws fsocketBadData for a value that the kind's
    // keywords would not take; an indicator is attached to its register only
    // once its whole screen has arrived (gindicator::attach).
    virtual void transmitRecord(fbyteStream& stream) const = 0;
    virtual void receiveRecord(fbyteStream& stream) = 0;

    // IMAGE: one field naming an image of the station's library; once. A name the
    // library does not hold gives the default image: libraries change apart from
    // the station files that use them.
    greceiveResult imageOf(const gstr& value, gbitmap*& out);

protected:
    // BOUNDS: normalised, once.
    greceiveResult boundsOnce(const gstr& value);
    void setBounds(const grectangle& bounds) { bounds_ = bounds; }
    // REGISTER: one field naming a register, found or created by cross reference; once.
    greceiveResult registerOnce(const gstr& value, gregister*& out);

private:
    gscreen& screen_;
    grectangle bounds_{unsetCoordinate, unsetCoordinate, unsetCoordinate, unsetCoordinate};
    bool boundsGiven_ = false;
    std::optional<guserLevel> userLevel_;
};

}  // namespace korval
