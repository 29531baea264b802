// ggraphicObject: USER_LEVEL and the BOUNDS form its kinds share.
#include "station/graphicObject.h"

#include "net/byteStream.h"
#include "registers/register.h"
#include "station/screen.h"
#include "station/screenValueRecords.h"
#include "station/station.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

greceiveResult ggraphicObject::receiveKeyword(int32_t id, const gstr& value) {
    if (id == kwUSER_LEVEL) return userLevelOnce(value, userLevel_);
    return gkeywordReceiver::receiveKeyword(id, value);
}

void ggraphicObject::writeTo(fbyteStream& stream) const {
    writeRectangle(stream, bounds_);
    // userLevel() supplies the default when USER_LEVEL was not given, so a level is always
    // written.
    guserLevel level = userLevel();
    writeByte(stream, level.level);
    // The operation byte follows only a byOperation level; readFrom reads the same layout.
    if (level.level == guserLevel::byOperation) writeByte(stream, level.operation);
}

void ggraphicObject::readFrom(fbyteStream& stream) {
    bounds_ = readRectangle(stream);
    guserLevel level;
    // The level is accepted only within 1 to byOperation, and the operation within the operation
    // indices.
    level.level = readByteWithin(stream, 1, guserLevel::byOperation);
    if (level.level == guserLevel::byOperation) level.operation = readByteWithin(stream, 0, guserLevel::operationCount - 1);
    userLevel_ = level;
}

greceiveResult ggraphicObject::boundsOnce(const gstr& value) {
    // A separate flag is needed because bounds_ starts at unset coordinates and setBounds can also
    // change it.
    if (boundsGiven_) return greceiveResult::twice;
    grectangle bounds;
    greceiveResult result = normalisedRectangleValue(value, bounds);
    // bounds_ is replaced only when the value is accepted.
    if (result == greceiveResult::accepted) {
        bounds_ = bounds;
        boundsGiven_ = true;
    }
    return result;
}

greceiveResult ggraphicObject::registerOnce(const gstr& value, gregister*& out) {
    // A non-null out counts as given, so callers must start it at null.
    if (out) return greceiveResult::twice;
    gstr name;
    greceiveResult result = singleField(value, name);
    if (result != greceiveResult::accepted) return result;
    gstation& station = screen_.station();
    // The register may not be declared yet; crossReference finds it or creates it.
    out = station.registers().crossReference(name, station.undefinedReferences());
    return result;
}

greceiveResult ggraphicObject::imageOf(const gstr& value, gbitmap*& out) {
    if (out) return greceiveResult::twice;
    gstr name;
    greceiveResult result = singleField(value, name);
    if (result != greceiveResult::accepted) return result;
    gbitmapHashtable& images = screen_.station().images();
    out = images.find(name);
    // An unknown name falls back to the default image, so out is never null once the name is
    // accepted.
    if (!out) out = &images.defaultImage();
    return result;
}

}  // namespace korval
