// The keywords of the plain drawn objects.
#include "station/drawnShapes.h"

#include <algorithm>
#include <cstdint>

#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

greceiveResult gboxShape::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwBOUNDS: return boundsOnce(value);
        case kwFILL_STYLE: return formOnce(value, fill_, fillStyleValue);
        case kwLINE_STYLE: return formOnce(value, line_, lineStyleValue);
        default: return ggraphicObject::receiveKeyword(id, value);
    }
}

greceiveResult gpointsShape::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwPOINTS: return pointsOnce(value);
        case kwLINE_STYLE: return formOnce(value, line_, lineStyleValue);
        default: return ggraphicObject::receiveKeyword(id, value);
    }
}

// LINE takes 4 integers and SPLINE 8; a non-empty points_ marks POINTS as already given.
greceiveResult gpointsShape::pointsOnce(const gstr& value) {
    if (!points_.empty()) return greceiveResult::twice;
    std::vector<int32_t> points(kind_ == gdrawnKind::spline ? 8 : 4);
    greceiveResult result = integersValue(value, points.data(), static_cast<int>(points.size()));
    if (result != greceiveResult::accepted) return result;
    grectangle box{points[0], points[1], points[0], points[1]};
    for (size_t i = 2; i < points.size(); i += 2) {
        box = {std::min(box.left, points[i]), std::min(box.top, points[i + 1]), std::max(box.right, points[i]),
               std::max(box.bottom, points[i + 1])};
    }
    // The bounds come from the points, not from a BOUNDS keyword.
    setBounds(box);
    points_ = std::move(points);
    return result;
}

greceiveResult gtextShape::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwBOUNDS: return boundsOnce(value);
        case kwSTYLE: return formOnce(value, style_, textStyleValue);
        case kwTEXT: return singleFieldOnce(value, text_);
        // Only LABEL looks at REGISTER and SUFFIX; for TEXT those ids go to the base receiver.
        default: return kind_ == gdrawnKind::label ? labelKeyword(id, value) : ggraphicObject::receiveKeyword(id, value);
    }
}

greceiveResult gtextShape::labelKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwREGISTER: return registerOnce(value, register_);
        case kwSUFFIX: return singleFieldOnce(value, suffix_);
        default: return ggraphicObject::receiveKeyword(id, value);
    }
}

greceiveResult gbitmapShape::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwIMAGE: return imageOf(value, image_);
        case kwPOSITION:
            // POSITION is two integers, x then y, accepted once.
            return valueOnce(position_, [&](std::array<int32_t, 2>& at) { return integersValue(value, at.data(), 2); });
        default: return ggraphicObject::receiveKeyword(id, value);
    }
}

void gbitmapShape::finish() {
    // Without both IMAGE and POSITION the bounds stay as they were.
    if (!isComplete()) return;
    // An image side may be negative or huge (an undecodable image, drawn empty):
    // the far side is kept within 32 bits and never before the near one.
    auto farSide = [](int32_t from, int64_t length) {
        // Example: x 100 with width -5 gives a far side of 100; x INT32_MAX-10 with width 50 is
        // held to INT32_MAX.
        return static_cast<int32_t>(std::min<int64_t>(from + std::max<int64_t>(length, 0), INT32_MAX));
    };
    int32_t x = (*position_)[0], y = (*position_)[1];
    setBounds({x, y, farSide(x, image_->width()), farSide(y, image_->height())});
}

}  // namespace korval
