// gstringSupplement: TRIGGER and TRIGGER2, the text store with its alarm strings,
// and the string value and declaration encodings.
#include "registers/stringSupplement.h"

#include "drivers/patternSearch.h"
#include "drivers/patternValue.h"
#include "net/byteStream.h"
#include "registers/register.h"
#include "registers/registerMessages.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

// A bound on the alarm strings of one register, so that a record read from a
// peer cannot make us hold more than a declaration may.
constexpr uint32_t maximumAlarmStrings = 1024;

}  // namespace

greceiveResult gstringSupplement::receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*&) {
    switch (id) {
        case kwTRIGGER: return receiveAlarmString(value, gpatternVariant::simple);
        case kwTRIGGER2: return receiveAlarmString(value, gpatternVariant::full);
        default: return greceiveResult::unknown;
    }
}

// One pattern per line; a malformed pattern or a second one on the line is a bad value.
greceiveResult gstringSupplement::receiveAlarmString(const gstr& value, gpatternVariant variant) {
    if (alarmStrings_.size() == maximumAlarmStrings) return greceiveResult::badValue;
    galarmString alarm{variant, value, {}};
    greceiveResult result = patternValue(value, variant, alarm.pattern);
    if (result == greceiveResult::accepted) alarmStrings_.push_back(std::move(alarm));
    return result;
}

bool gstringSupplement::isAlarmText(const gstr& text) const {
    for (auto it = alarmStrings_.rbegin(); it != alarmStrings_.rend(); ++it) {
        if (patternMatchesWhole(it->pattern, text.view())) return true;
    }
    return false;
}

gstr gstringSupplement::value() const {
    std::lock_guard lock(valueLock_);
    return value_;
}

void gstringSupplement::store(const gstr& text) {
    gregister& target = owner();
    const bool hadNoValue = target.noValue();
    target.setNoValue(false, gflagChange::quiet);
    {
        std::lock_guard lock(valueLock_);
        if (!hadNoValue && text.view() == value_.view()) return;
        value_ = text;
    }
    if (!target.setState(abnormalIf(isAlarmText(text)), forcedIf(hadNoValue))) {
        target.refreshSummaries();
    }
    target.notifyState(opValue);
    target.refreshIndicators();
}

void gstringSupplement::transmitValue(fbyteStream& stream) const { writeString(stream, value()); }

void gstringSupplement::receiveValue(fbyteStream& stream) {
    gstr text = readString(stream);
    std::lock_guard lock(valueLock_);
    value_ = std::move(text);
}

// Class part: the alarm strings, counted, each its variant byte and its text.
void gstringSupplement::writeDeclaration(fbyteStream& stream) const {
    writeByte(stream, classCode());
    writeLong(stream, static_cast<uint32_t>(alarmStrings_.size()));
    for (const galarmString& alarm : alarmStrings_) {
        writeByte(stream, alarm.variant == gpatternVariant::full ? 1 : 0);
        writeString(stream, alarm.text);
    }
}

void gstringSupplement::readDeclaration(fbyteStream& stream) {
    const uint32_t count = readLong(stream);
    if (count > maximumAlarmStrings) throw fsocketBadData;
    std::vector<galarmString> alarms;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t variant = readByte(stream);
        if (variant > 1) throw fsocketBadData;
        galarmString alarm{variant == 1 ? gpatternVariant::full : gpatternVariant::simple, readString(stream), {}};
        if (patternValue(alarm.text, alarm.variant, alarm.pattern) != greceiveResult::accepted) throw fsocketBadData;
        alarms.push_back(std::move(alarm));
    }
    alarmStrings_ = std::move(alarms);
}

}  // namespace korval
