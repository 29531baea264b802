// The records of indicators and of their state looks. A value indicator sends its
// register, its five text styles, its four texts and margins, then its kind's
// numbers; a state indicator its shape, its register, its five named states (a
// flag, then the look) and, for MULTISTATE_IND, its counted value states.
#include <set>

#include "registers/register.h"
#include "station/indObjectInfo.h"
#include "station/recordNames.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "station/screenRecord.h"
#include "station/screenValueRecords.h"
#include "station/station.h"

namespace korval {

// A null register_ is written as a null string, which readRegister reads back as no register.
void gindicator::writeRegister(fbyteStream& stream) const { writeName(stream, register_); }

// Finds or creates the named register in the screen's station, so a register object exists before
// that register's own record arrives; an empty name throws fsocketBadData.
void gindicator::readRegister(fbyteStream& stream) { register_ = readRegisterName(screen().station(), stream); }

// The order here is the record's layout and must mirror receiveRecord step by step: base record,
// register, looks, texts, margins.
void gstringIndicator::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    writeRegister(stream);
    // No counts are sent: each side walks its own looks_ and texts_, so both must hold the same
    // number of entries.
    for (const auto& look : looks_) writeOptional(stream, look, writeTextStyle);
    for (const gstr& text : texts_) writeString(stream, text);
    writeOptional(stream, leftMargin_, writeInteger);
    writeOptional(stream, rightMargin_, writeInteger);
}

void gstringIndicator::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    readRegister(stream);
    for (auto& look : looks_) look = readOptional(stream, readTextStyle);
    for (gstr& text : texts_) text = readString(stream);
    leftMargin_ = readOptional(stream, readInteger);
    rightMargin_ = readOptional(stream, readInteger);
    // A negative margin throws fsocketBadData, after the fields have already been assigned.
    if (leftMargin() < 0 || rightMargin() < 0) throw fsocketBadData;
}

void gdigitalIndicator::transmitRecord(fbyteStream& stream) const {
    // Each kind appends its numbers after the string indicator's fields, so its receiveRecord must
    // also call the base first.
    gstringIndicator::transmitRecord(stream);
    writeOptional(stream, base_, writeInteger);
    writeOptional(stream, width_, writeInteger);
}

void gdigitalIndicator::receiveRecord(fbyteStream& stream) {
    gstringIndicator::receiveRecord(stream);
    base_ = readOptional(stream, readInteger);
    width_ = readOptional(stream, readInteger);
}

void ganalogIndicator::transmitRecord(fbyteStream& stream) const {
    gstringIndicator::transmitRecord(stream);
    writeOptional(stream, factor_, writeReal);
    writeOptional(stream, offset_, writeReal);
    writeOptional(stream, precision_, writeInteger);
    writeOptional(stream, plusSign_, writeFlag);
}

void ganalogIndicator::receiveRecord(fbyteStream& stream) {
    gstringIndicator::receiveRecord(stream);
    factor_ = readOptional(stream, readReal);
    offset_ = readOptional(stream, readReal);
    precision_ = readOptional(stream, readInteger);
    plusSign_ = readOptional(stream, readFlagStrictly);
}

void gstateIndicator::transmitRecord(fbyteStream& stream) const {
    writeTo(stream);
    // The shape goes as a record code between the base record and the register; the reader bounds
    // it between recordBitmap and recordText.
    writeByte(stream, recordCodeOf(shape_));
    writeRegister(stream);
    // Every named slot is sent, empty or not, as a flag then the look, so the receiver walks the
    // same slots in the same order.
    for (const auto& look : named_) {
        writeFlag(stream, look != nullptr);
        if (look) look->transmitRecord(stream);
    }
    // A bistate indicator has only named states; its record ends here, and receiveRecord stops at
    // the same point.
    if (kind_ == gdrawnKind::bistateIndicator) return;
    // Value states go as a count, then each value with its look; the look has no flag, so every
    // entry in values_ must hold one.
    writeLong(stream, uint32_t(values_.size()));
    for (const auto& [value, look] : values_) {
        writeInteger(stream, value);
        look->transmitRecord(stream);
    }
}

void gstateIndicator::receiveRecord(fbyteStream& stream) {
    readFrom(stream);
    // The shape must be read before any look, since readLook builds each gindObjectInfo with
    // shape_, and the shape decides which parts its record holds.
    shape_ = drawnKindOf(readByteWithin(stream, recordBitmap, recordText));
    readRegister(stream);
    // Each look is owned through unique_ptr and refers back to this indicator as its owner,
    // through which image names reach the station.
    auto readLook = [&] {
        auto look = std::make_unique<gindObjectInfo>(*this, shape_);
        look->receiveRecord(stream);
        return look;
    };
    const bool bistate = kind_ == gdrawnKind::bistateIndicator;
    for (size_t which = 0; which < named_.size(); ++which) {
        // A cleared flag leaves the slot as it already was; named_ is not reset before reading.
        if (!readFlagStrictly(stream)) continue;
        // ON_STATE and OFF_STATE belong to BISTATE_IND only.
        if (!bistate && (gnamedState(which) == gnamedState::on || gnamedState(which) == gnamedState::off)) {
            throw fsocketBadData;
        }
        named_[which] = readLook();
    }
    if (bistate) return;
    // The states arrive one by one: a count larger than what follows ends with the
    // stream, having cost no more than what arrived.
    std::set<int32_t> values;
    // Values must be distinct: with count 3 and values 5, 7, 5, the third insert fails and
    // fsocketBadData is thrown, with the first two already in values_, which keeps arrival order.
    for (uint32_t count = readLong(stream); count > 0; --count) {
        const int32_t value = readInteger(stream);
        if (!values.insert(value).second) throw fsocketBadData;
        values_.emplace_back(value, readLook());
    }
}

// Writes the parts takes() admits for the shape, in the order receiveRecord reads them; other
// shapes write nothing.
void gindObjectInfo::transmitRecord(fbyteStream& stream) const {
    switch (shape_) {
        case gdrawnKind::ellipse:
        case gdrawnKind::rectangle:
            writeOptional(stream, fill_, writeFillStyle);
            writeOptional(stream, line_, writeLineStyle);
            return;
        case gdrawnKind::line:
        case gdrawnKind::spline: writeOptional(stream, line_, writeLineStyle); return;
        case gdrawnKind::text:
            writeOptional(stream, textStyle_, writeTextStyle);
            // The text alone goes without a presence flag, written as a string whether null or
            // not.
            writeString(stream, text_);
            return;
        case gdrawnKind::bitmap:
            // The image goes by name behind a flag; on reading, a name the station lacks gives the
            // default image rather than none.
            writeFlag(stream, image_ != nullptr);
            if (image_) writeName(stream, image_);
            return;
        default: return;
    }
}

void gindObjectInfo::receiveRecord(fbyteStream& stream) {
    switch (shape_) {
        case gdrawnKind::ellipse:
        case gdrawnKind::rectangle:
            fill_ = readOptional(stream, readFillStyle);
            line_ = readOptional(stream, readLineStyle);
            return;
        case gdrawnKind::line:
        case gdrawnKind::spline: line_ = readOptional(stream, readLineStyle); return;
        case gdrawnKind::text:
            textStyle_ = readOptional(stream, readTextStyle);
            text_ = readString(stream);
            return;
        case gdrawnKind::bitmap:
            // readImageName returns a reference, so image_ stays null only when the flag is
            // cleared.
            if (readFlagStrictly(stream)) image_ = &readImageName(owner_.screen().station(), stream);
            return;
        default: return;
    }
}

}  // namespace korval
