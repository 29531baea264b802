// gbitmap: the transitions of an image's pixel data.
#include "net/bitmap.h"

#include <limits>

namespace korval {

namespace {

int32_t sideOrInvalid(int64_t side) {
    // A side that is negative or does not fit in int32_t becomes -1 for the decoder.
    return side > std::numeric_limits<int32_t>::max() || side < 0 ? -1 : int32_t(side);
}

}  // namespace

void gbitmap::setPending(const grectangle& rectangle, uint32_t dataSize, int64_t position) {
    // Positions 0 and below are taken by the decoded and undecodable markers, so a file position
    // must be above 0.
    if (position <= decodedPosition) throw "position not positive in gbitmap::setPending()";
    rectangle_ = rectangle;
    dataSize_ = dataSize;
    dataPosition_ = position;
    // The old picture is dropped, so nothing stale is drawn while the new data waits.
    picture_ = {};
    builtIn_ = false;
}

gdecodeResult gbitmap::decode(const grectangle& rectangle, std::span<const uint8_t> data) {
    rectangle_ = rectangle;
    dataSize_ = uint32_t(data.size());
    picture_ = {};
    builtIn_ = false;
    gdecodeResult result = decodeImageRuns(data, sideOrInvalid(width()), sideOrInvalid(height()), picture_);
    // Any result other than decoded marks the image undecodable for good.
    dataPosition_ = result == gdecodeResult::decoded ? decodedPosition : undecodablePosition;
    return result;
}

void gbitmap::markUndecodable() {
    dataPosition_ = undecodablePosition;
    picture_ = {};
}

void gbitmap::makeBuiltIn(const gdecodedImage& picture) {
    // A built-in picture's rectangle starts at 0,0 and spans the picture's own size.
    rectangle_ = {0, 0, picture.width(), picture.height()};
    dataSize_ = 0;
    dataPosition_ = decodedPosition;
    picture_ = picture;
    builtIn_ = true;
}

}  // namespace korval
