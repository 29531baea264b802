// The records of the plain drawn objects: after the common part, the styles each
// kind takes (a flag, then the style when given), its points, texts or image.
#include "registers/register.h"
#include "station/drawnShapes.h"
#include "station/recordNames.h"
#include "station/screen.h"
#include "station/screenValueRecords.h"
#include "station/station.h"

namespace korval {

void gboxShape::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    writeOptional(stream, fill_, writeFillStyle);
    writeOptional(stream, line_, writeLineStyle);
}

void gboxShape::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    fill_ = readOptional(stream, readFillStyle);
    line_ = readOptional(stream, readLineStyle);
}

// A flag, then x and y of each point when POINTS was given.
void gpointsShape::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    writeOptional(stream, line_, writeLineStyle);
    writeFlag(stream, !points_.empty());
    for (int32_t coordinate : points_) writeInteger(stream, coordinate);
}

void gpointsShape::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    line_ = readOptional(stream, readLineStyle);
    if (!readFlagStrictly(stream)) return;
    points_.resize(kind_ == gdrawnKind::spline ? 8 : 4);
    for (int32_t& coordinate : points_) coordinate = readInteger(stream);
}

// LABEL adds its register and its suffix.
void gtextShape::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    writeOptional(stream, style_, writeTextStyle);
    writeString(stream, text_);
    if (kind_ != gdrawnKind::label) return;
    writeName(stream, register_);
    writeString(stream, suffix_);
}

void gtextShape::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    style_ = readOptional(stream, readTextStyle);
    text_ = readString(stream);
    if (kind_ != gdrawnKind::label) return;
    register_ = readRegisterName(screen().station(), stream);
    suffix_ = readString(stream);
}

// The position is the top left corner of the bounds, which keep the size of the
// image the station drew.
void gbitmapShape::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    writeName(stream, image_);
}

void gbitmapShape::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    image_ = &readImageName(screen().station(), stream);
    position_ = {bounds().left, bounds().top};
}

}  // namespace korval
