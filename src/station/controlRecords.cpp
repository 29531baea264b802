// The records of a screen's buttons and of its acknowledge control. A button sends
// its caption and SCREEN_COLOR, then what its kind adds: the screen and station a
// SCREEN button shows, the program a PROGRAM button runs.
#include "scl/program.h"
#include "station/recordNames.h"
#include "station/screen.h"
#include "station/screenControl.h"
#include "station/screenValueRecords.h"
#include "station/station.h"

namespace korval {

namespace {

// A name that SCREEN or STATION could have given: not empty; null only where
// optional.
gstr readGivenName(fbyteStream& stream, bool optional) {
    gstr name = readString(stream);
    if (name.isNull() ? !optional : name.isEmpty()) throw fsocketBadData;
    return name;
}

}  // namespace

void gscreenControl::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    writeString(stream, caption_);
    writeOptional(stream, screenColour_, writeFlag);
    if (control_ == gcontrolKind::screen) {
        writeString(stream, shownScreen_);
        writeString(stream, stationName_);
    } else if (control_ == gcontrolKind::program) {
        writeName(stream, program_);
    }
}

void gscreenControl::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    caption_ = readString(stream);
    screenColour_ = readOptional(stream, readFlagStrictly);
    if (control_ == gcontrolKind::screen) {
        shownScreen_ = readGivenName(stream, false);
        stationName_ = readGivenName(stream, true);
    } else if (control_ == gcontrolKind::program) {
        program_ = readProgramName(screen().station(), stream);
    }
}

void gackControl::transmitRecord(fbyteStream& stream) const {
    writeName(stream, program_);
    writeLong(stream, uint32_t(arguments_.size()));
    for (const gstr& argument : arguments_) writeString(stream, argument);
}

void gackControl::receiveRecord(fbyteStream& stream) {
    program_ = readProgramName(station_, stream);
    if (!program_) throw fsocketBadData;
    // One by one: a count larger than what follows costs no more than what arrived.
    for (uint32_t count = readLong(stream); count > 0; --count) arguments_.push_back(readString(stream));
}

}  // namespace korval
