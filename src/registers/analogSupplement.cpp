// ganalogSupplement: MINIMUM, MAXIMUM, SET_LIMITS, SET_UNITS, SET_DECIMALS,
// CALIBRATE and the CALIBRATION block, the value store with its limit evaluation,
// and the analog encodings (value, units, decimals, full value, declaration).
#include "registers/analogSupplement.h"

#include <algorithm>
#include <cmath>

#include "net/byteStream.h"
#include "registers/register.h"
#include "registers/registerMessages.h"
#include "registers/registerSettings.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

constexpr int32_t maximumDecimals = 15;  // a double has no more significant digits
// A bound on the calibration points of one register, declared or read from a peer.
constexpr uint32_t maximumPoints = gcalibration::maximumPoints;
// The persisted limit texts are read into at most this many bytes.
constexpr size_t limitTextLimit = 50;
// The settings text for an absent limit: saveLimit writes it when a limit equals its absent value,
// and loadLimit turns it back into that value.
constexpr std::string_view noLimitText = "<none>";

// A limit travels as a presence byte and, when present, its value: the absent
// limits, the extreme doubles, do not survive the 23-character real text.
void writeLimit(fbyteStream& stream, double limit, double absent) {
    // An absent limit costs one byte: low_ at noLowLimit writes only 0, while low_ at 3.5 writes 1
    // and then the double.
    writeByte(stream, limit == absent ? 0 : 1);
    if (limit != absent) writeDouble(stream, limit);
}

// Any non-zero presence byte is followed by a double, so this must read the same limit, in the
// same order, that writeLimit wrote.
double readLimit(fbyteStream& stream, double absent) { return readByte(stream) != 0 ? readDouble(stream) : absent; }

// Between minimum and maximum real fields.
bool realList(const gstr& value, size_t minimum, size_t maximum, std::vector<double>& out) {
    std::vector<gstr> fields;
    // fieldList checks the field count, so out is cleared only after the count is accepted; a
    // field that is not exactly one real refuses the whole list.
    if (fieldList(value, minimum, maximum, fields) != greceiveResult::accepted) return false;
    out.clear();
    for (const gstr& field : fields) {
        double number = 0;
        if (firstField(realField, field, number) != fieldLast) return false;
        out.push_back(number);
    }
    return true;
}

// YES or NO, then optionally one more field: the permission and a declared value.
bool permissionAndValue(const gstr& value, bool& permission, gstr& extra) {
    std::vector<gstr> fields;
    if (fieldList(value, 1, 2, fields) != greceiveResult::accepted) return false;
    int32_t word = -1;
    if (firstField(lookupValueKeyword, fields[0], word) != fieldLast || (word != kwYES && word != kwNO)) return false;
    permission = word == kwYES;
    // With only the permission given, extra keeps whatever the caller passed, so receiveDecimals
    // can test its null gstr to see that no value was declared.
    if (fields.size() == 2) extra = std::move(fields[1]);
    return true;
}

}  // namespace

greceiveResult gcalibrationBlock::receiveKeyword(int32_t id, const gstr& value) {
    // Only POINT belongs to the block; any other keyword is handed to the base receiver.
    if (id != kwPOINT) return gkeywordReceiver::receiveKeyword(id, value);
    std::vector<double> pair;
    if (!realList(value, 2, 2, pair) || analog_.insertDeclaredPoint(pair[0], pair[1]) != greceiveResult::accepted) {
        return greceiveResult::badValue;
    }
    // A point counts only once insertDeclaredPoint accepts it, so isComplete needs at least one
    // accepted point.
    ++points_;
    return greceiveResult::accepted;
}

ganalogSupplement::ganalogSupplement(gregister& owner) : gregisterSupplement(owner), calibrationBlock_(*this) {}

greceiveResult ganalogSupplement::receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*& block) {
    switch (id) {
        case kwMINIMUM: return receiveLimit(value, declaredLow_);
        case kwMAXIMUM: return receiveLimit(value, declaredHigh_);
        case kwSET_LIMITS: return yesNoOnce(value, setLimits_);
        case kwSET_UNITS: return receiveUnits(value);
        case kwSET_DECIMALS: return receiveDecimals(value);
        case kwCALIBRATE: return receiveCalibrate(value);
        case kwCALIBRATION:
            if (calibrationGiven_) return greceiveResult::twice;
            // CALIBRATION takes no value; it returns the block through the out parameter so that
            // the lines that follow reach calibrationBlock_.
            if (!value.isEmpty()) return greceiveResult::badValue;
            calibrationGiven_ = true;
            block = &calibrationBlock_;
            return greceiveResult::accepted;
        default: return greceiveResult::unknown;
    }
}

// MINIMUM and MAXIMUM: one real each, once, and never a band with low above high.
greceiveResult ganalogSupplement::receiveLimit(const gstr& value, std::optional<double>& limit) {
    if (limit) return greceiveResult::twice;
    std::vector<double> number;
    if (!realList(value, 1, 1, number)) return greceiveResult::badValue;
    limit = number[0];
    // low_ and high_ are rebuilt from both declared values on each call, so MINIMUM alone leaves
    // high_ at noHighLimit; MINIMUM 10 followed by MAXIMUM 5 answers badValue on the second.
    if (declaredLow_ && declaredHigh_ && *declaredLow_ > *declaredHigh_) return greceiveResult::badValue;
    low_ = declaredLow_.value_or(noLowLimit);
    high_ = declaredHigh_.value_or(noHighLimit);
    return greceiveResult::accepted;
}

// CALIBRATE raw, calibrated [, raw, calibrated ...], once.
greceiveResult ganalogSupplement::receiveCalibrate(const gstr& value) {
    if (calibrateGiven_) return greceiveResult::twice;
    // Marked given before parsing, so a second CALIBRATE answers twice even when the first was
    // refused.
    calibrateGiven_ = true;
    std::vector<double> numbers;
    // The count must be even: "0, 0, 10" gives three numbers and is refused; each pair then goes
    // through insertDeclaredPoint, which refuses a raw value given twice.
    if (!realList(value, 2, 2 * maximumPoints, numbers) || numbers.size() % 2 != 0) return greceiveResult::badValue;
    for (size_t i = 0; i < numbers.size(); i += 2) {
        if (insertDeclaredPoint(numbers[i], numbers[i + 1]) != greceiveResult::accepted) return greceiveResult::badValue;
    }
    return greceiveResult::accepted;
}

// SET_UNITS YES|NO [, units], once.
greceiveResult ganalogSupplement::receiveUnits(const gstr& value) {
    if (setUnits_) return greceiveResult::twice;
    bool permission = false;
    gstr units;
    // Only YES or NO alone leaves units empty; units_ is written under the lock because getUnits
    // may run on another thread.
    if (!permissionAndValue(value, permission, units)) return greceiveResult::badValue;
    setUnits_ = permission;
    std::lock_guard lock(unitsLock_);
    units_ = std::move(units);
    return greceiveResult::accepted;
}

// SET_DECIMALS YES|NO [, decimals from 0 to 15], once.
greceiveResult ganalogSupplement::receiveDecimals(const gstr& value) {
    if (setDecimals_) return greceiveResult::twice;
    bool permission = false;
    gstr decimals;
    if (!permissionAndValue(value, permission, decimals)) return greceiveResult::badValue;
    // Without a second field decimals_ keeps its current value; "YES, 16" is refused because 16 is
    // above maximumDecimals.
    if (!decimals.isNull()) {
        int32_t number = 0;
        if (firstField(integerField, decimals, number) != fieldLast || number < 0 || number > maximumDecimals) {
            return greceiveResult::badValue;
        }
        decimals_ = number;
    }
    setDecimals_ = permission;
    return greceiveResult::accepted;
}

greceiveResult ganalogSupplement::insertDeclaredPoint(double x, double y) {
    // Any answer from gcalibration::insert other than done becomes badValue.
    return calibration_.insert(x, y) == gpointChange::done ? greceiveResult::accepted : greceiveResult::badValue;
}

void ganalogSupplement::finish() {
    // Runs after the declaration was read, so the declared calibration and limits are the fallback
    // for whatever the settings lack or cannot read.
    const gregisterSettings stored = owner().settings();
    if (std::optional<gcalibration> loaded = gcalibration::load(stored)) calibration_ = std::move(*loaded);
    low_ = loadLimit(settingLowLimit, low_, noLowLimit);
    high_ = loadLimit(settingHighLimit, high_, noHighLimit);
}

// "<none>" is the absent limit; a text that is not a number leaves the declared one.
double ganalogSupplement::loadLimit(std::string_view name, double declared, double absent) const {
    const std::optional<gstr> text = owner().settings().readText(name);
    if (!text || text->view().size() > limitTextLimit) return declared;
    if (text->view() == noLimitText) return absent;
    return readDecimal(text->view()).value_or(declared);
}

void ganalogSupplement::saveLimit(std::string_view name, double limit, double absent) const {
    // Writes noLimitText for the absent value so that loadLimit reads it back as absent instead of
    // as a huge number.
    owner().settings().writeText(name, limit == absent ? std::string(noLimitText) : decimalText(limit));
}

void ganalogSupplement::setCalibration(gcalibration calibration) {
    calibration_ = std::move(calibration);
    gregisterSettings stored = owner().settings();
    // Saved at once; the last reading is calibrated again only if one has arrived, otherwise the
    // value is left as it is.
    calibration_.save(stored);
    if (reading_) store(calibration_.calibrate(*reading_));
}

bool ganalogSupplement::setLimits(double low, double high) {
    // Refused before anything changes; the limits are then set, persisted, and evaluated only when
    // the register holds a value.
    if (low > high) return false;
    low_ = low;
    high_ = high;
    saveLimit(settingLowLimit, low, noLowLimit);
    saveLimit(settingHighLimit, high, noHighLimit);
    if (!owner().noValue()) evaluateLimits(gstateChange::ordinary);
    return true;
}

gstr ganalogSupplement::getUnits() const {
    std::lock_guard lock(unitsLock_);
    return units_;
}

void ganalogSupplement::setUnits(const gstr& units) {
    {
        std::lock_guard lock(unitsLock_);
        units_ = units;
    }
    owner().notifyState(opUnits);
}

void ganalogSupplement::deleteUnits() { setUnits(gstr()); }

void ganalogSupplement::setDecimals(int32_t decimals) {
    decimals_ = decimals;
    owner().notifyState(opDecimals);
}

void ganalogSupplement::store(double value) {
    gregister& target = owner();
    // Read before setNoValue clears it, so the first value counts as a change even when it equals
    // the old value_.
    const bool hadNoValue = target.noValue();
    target.setNoValue(false, gflagChange::quiet);
    const bool changed = hadNoValue || value != value_;
    value_ = value;
    // Limits are evaluated on every store, but the value is only announced with opValue when it
    // changed.
    evaluateLimits(forcedIf(hadNoValue));
    if (changed) target.notifyState(opValue);
}

void ganalogSupplement::storeReading(double reading) {
    reading_ = reading;
    store(calibration_.calibrate(reading));
}

void ganalogSupplement::evaluateLimits(gstateChange change) {
    // The atomic is read once so both comparisons see the same value: with limits 0 and 100, 100.5
    // sets above_; with both limits absent no finite value falls outside.
    const double value = value_;
    below_ = value < low_;
    above_ = high_ < value;
    gregister& target = owner();
    // When setState answers false the summaries are refreshed here; indicators are refreshed
    // either way.
    if (!target.setState(abnormalIf(below_ || above_), change)) target.refreshSummaries();
    target.refreshIndicators();
}

void ganalogSupplement::transmitValue(fbyteStream& stream) const { writeDouble(stream, value_); }

void ganalogSupplement::receiveValue(fbyteStream& stream) { value_ = readDouble(stream); }

void ganalogSupplement::transmitState(fbyteStream& stream, uint8_t opcode) const {
    if (opcode == opUnits) {
        writeString(stream, getUnits());
    } else if (opcode == opDecimals) {
        // Decimals travel as an unsigned 32-bit long; receiveState casts it back to int32_t.
        writeLong(stream, static_cast<uint32_t>(decimals_.load()));
    } else {
        gregisterSupplement::transmitState(stream, opcode);
    }
}

void ganalogSupplement::receiveState(fbyteStream& stream, uint8_t opcode) {
    if (opcode == opUnits) {
        // The string is read before the lock is taken, so the lock is never held while reading the
        // stream.
        gstr units = readString(stream);
        std::lock_guard lock(unitsLock_);
        units_ = std::move(units);
    } else if (opcode == opDecimals) {
        decimals_ = static_cast<int32_t>(readLong(stream));
    } else {
        gregisterSupplement::receiveState(stream, opcode);
    }
}

void ganalogSupplement::transmitFull(fbyteStream& stream) const {
    // Units and decimals are sent only at versionAnalogFullUnits or later; receiveFull tests the
    // same version so both sides agree on the layout.
    if (stream.protocolVersion() >= versionAnalogFullUnits) {
        transmitState(stream, opUnits);
        transmitState(stream, opDecimals);
    }
    transmitValue(stream);
}

void ganalogSupplement::receiveFull(fbyteStream& stream) {
    if (stream.protocolVersion() >= versionAnalogFullUnits) {
        receiveState(stream, opUnits);
        receiveState(stream, opDecimals);
    }
    receiveValue(stream);
}

// Class part: limits, units, decimals, then the calibration points, counted.
void ganalogSupplement::writeDeclaration(fbyteStream& stream) const {
    // After the class code the order is limits, units, decimals, count, points; readDeclaration
    // reads from the limits on in that same order.
    writeByte(stream, classCode());
    writeLimit(stream, low_, noLowLimit);
    writeLimit(stream, high_, noHighLimit);
    transmitState(stream, opUnits);
    transmitState(stream, opDecimals);
    writeLong(stream, static_cast<uint32_t>(calibration_.points().size()));
    for (const gregisterCalibrationPoint& point : calibration_.points()) {
        writeDouble(stream, point.x);
        writeDouble(stream, point.y);
    }
}

void ganalogSupplement::readDeclaration(fbyteStream& stream) {
    const double low = readLimit(stream, noLowLimit);
    // The limits are held in locals and assigned only at the end, so a throw while reading the
    // points leaves low_ and high_ as they were.
    const double high = readLimit(stream, noHighLimit);
    receiveState(stream, opUnits);
    receiveState(stream, opDecimals);
    const uint32_t count = readLong(stream);
    // The count is checked before calibration_ is cleared, so an oversized count throws with the
    // old calibration untouched.
    if (count > maximumPoints) throw fsocketBadData;
    calibration_.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const double x = readDouble(stream);
        const double y = readDouble(stream);
        if (calibration_.insert(x, y) != gpointChange::done) throw fsocketBadData;  // not finite, or a raw value twice
    }
    low_ = low;
    high_ = high;
}

}  // namespace korval
