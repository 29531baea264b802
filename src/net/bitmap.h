// gbitmap: one image of an image table. Its rectangle is its extent around its
// origin point; its pixel data is either still in the library file (read and
// decoded on first use), decoded, or known to be undecodable (drawn empty).
#pragma once

#include <cstdint>
#include <span>

#include "foundation/jhashDatabaseTable.h"
#include "net/decodedImage.h"
#include "net/imageRuns.h"

namespace korval {

struct grectangle {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const grectangle&) const = default;
};

class gbitmap final : public gnamedObject {
public:
    // Where the pixel data is: a position in the library file (above 0), or one of these.
    static constexpr int64_t decodedPosition = 0;
    static constexpr int64_t undecodablePosition = -1;

    const grectangle& rectangle() const { return rectangle_; }
    // The sides the rectangle gives, which may be negative or too large to decode.
    int64_t width() const { return int64_t(rectangle_.right) - rectangle_.left; }
    int64_t height() const { return int64_t(rectangle_.bottom) - rectangle_.top; }
    uint32_t dataSize() const { return dataSize_; }
    int64_t dataPosition() const { return dataPosition_; }
    bool isPending() const { return dataPosition_ > decodedPosition; }
    // Empty until decoded, and for good when undecodable.
    const gdecodedImage& picture() const { return picture_; }

    // Such an image is not sent to remote computers.
    bool isLocalOnly() const { return localOnly_; }
    void setLocalOnly(bool localOnly) { localOnly_ = localOnly; }
    // The program's own default image, not one read from a library or a stream.
    bool isBuiltIn() const { return builtIn_; }

    // An image whose data waits at position of the library file.
    void setPending(const grectangle& rectangle, uint32_t dataSize, int64_t position);
    // Decodes data as the picture of rectangle; on failure the image is undecodable.
    gdecodeResult decode(const grectangle& rectangle, std::span<const uint8_t> data);
    // The pending data could not be read: drawn empty from now on.
    void markUndecodable();
    void makeBuiltIn(const gdecodedImage& picture);

private:
    grectangle rectangle_;
    uint32_t dataSize_ = 0;
    int64_t dataPosition_ = undecodablePosition;
    gdecodedImage picture_;
    bool localOnly_ = false;
    bool builtIn_ = false;
};

}  // namespace korval
