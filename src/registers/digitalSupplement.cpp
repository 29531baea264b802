// gdigitalSupplement: ALARM_VALUES and VALUE_LOG_STR, the value store, and the
// digital value and declaration encodings.
#include "registers/digitalSupplement.h"

#include <algorithm>

#include "foundation/messageText.h"
#include "net/byteStream.h"
#include "registers/register.h"
#include "registers/registerMessages.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

// A bound on the alarm values of one register, so that a record read from a peer
// cannot make us hold more than a declaration may.
constexpr uint32_t maximumAlarmValues = 4096;

}  // namespace

greceiveResult gdigitalSupplement::receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*&) {
    switch (id) {
        case kwALARM_VALUES: return receiveAlarmValues(value);
        case kwVALUE_LOG_STR: return receiveValueText(value);
        default: return greceiveResult::unknown;
    }
}

// ALARM_VALUES value [, value ...]: distinct signed integers, once.
greceiveResult gdigitalSupplement::receiveAlarmValues(const gstr& value) {
    // A non-empty list means the keyword was already given. One to maximumAlarmValues fields are
    // allowed.
    if (!alarmValues_.empty()) return greceiveResult::twice;
    std::vector<gstr> fields;
    if (fieldList(value, 1, maximumAlarmValues, fields) != greceiveResult::accepted) return greceiveResult::badValue;
    std::vector<int32_t> values;
    for (const gstr& field : fields) {
        int32_t number = 0;
        // Each field must be one integer with nothing after it.
        if (firstField(integerField, field, number) != fieldLast) return greceiveResult::badValue;
        // A repeated value refuses the whole keyword. Nothing is kept until every field has
        // passed.
        if (std::find(values.begin(), values.end(), number) != values.end()) return greceiveResult::badValue;
        values.push_back(number);
    }
    alarmValues_ = std::move(values);
    return greceiveResult::accepted;
}

// VALUE_LOG_STR value, text: one line per value.
greceiveResult gdigitalSupplement::receiveValueText(const gstr& value) {
    std::vector<gstr> fields;
    // Exactly two fields: the value, then its text.
    if (fieldList(value, 2, 2, fields) != greceiveResult::accepted) return greceiveResult::badValue;
    int32_t number = 0;
    if (firstField(integerField, fields[0], number) != fieldLast) return greceiveResult::badValue;
    // try_emplace keeps the first text for a value; a second VALUE_LOG_STR for the same value is
    // refused.
    return valueTexts_.try_emplace(number, std::move(fields[1])).second ? greceiveResult::accepted
                                                                        : greceiveResult::badValue;
}

const gstr* gdigitalSupplement::valueText(int32_t value) const {
    auto found = valueTexts_.find(value);
    // Points into valueTexts_; null when the value has no declared text.
    return found == valueTexts_.end() ? nullptr : &found->second;
}

void gdigitalSupplement::store(int32_t value) {
    gregister& target = owner();
    const bool hadNoValue = target.noValue();
    // The flag is cleared quietly before the comparison below, so the state update further down
    // reports the change.
    target.setNoValue(false, gflagChange::quiet);
    // An equal value while a value is present does nothing more: no log, no state update. The
    // first value after no value is always evaluated.
    if (!hadNoValue && value == value_) return;
    value_ = value;
    gcondition condition = gcondition::normal;
    // Searched from the last declared value to the first.
    if (std::find(alarmValues_.rbegin(), alarmValues_.rend(), value) != alarmValues_.rend()) {
        condition = gcondition::abnormal;
        shown_ = value;
    }
    const gstr* text = valueText(value);
    // Logged only when the value has a declared text and the register is not masked or in error.
    // The text is filled with the register's log title.
    if (text && !target.maskedOrInError()) {
        const gstr logName = target.logTitle();
        target.writeLog(target.transitionKind(condition), fillMessage(text->view(), {logName.view()}));
    }
    // When setState returns false, the summaries are refreshed here instead.
    if (!target.setState(condition, forcedIf(hadNoValue))) target.refreshSummaries();
    target.refreshIndicators();
    target.notifyState(opValue);
}

void gdigitalSupplement::transmitValue(fbyteStream& stream) const {
    writeLong(stream, static_cast<uint32_t>(value_.load()));
    // The shown value is sent only from versionShownValue on. receiveValue reads the two longs in
    // this same order.
    if (stream.protocolVersion() >= versionShownValue) writeLong(stream, static_cast<uint32_t>(shown_.load()));
}

void gdigitalSupplement::receiveValue(fbyteStream& stream) {
    const auto value = static_cast<int32_t>(readLong(stream));
    // An older peer sends no shown value, so it takes the value itself.
    shown_ = stream.protocolVersion() >= versionShownValue ? static_cast<int32_t>(readLong(stream)) : value;
    value_ = value;
}

// Class part: the alarm values, counted.
void gdigitalSupplement::writeDeclaration(fbyteStream& stream) const {
    writeByte(stream, classCode());
    // The count, then each value as a 32-bit long. readDeclaration reads them back from the count
    // on.
    writeLong(stream, static_cast<uint32_t>(alarmValues_.size()));
    for (int32_t value : alarmValues_) writeLong(stream, static_cast<uint32_t>(value));
}

void gdigitalSupplement::readDeclaration(fbyteStream& stream) {
    const uint32_t count = readLong(stream);
    // A count above the bound throws before any value is read. alarmValues_ is replaced only after
    // all values are read.
    if (count > maximumAlarmValues) throw fsocketBadData;
    std::vector<int32_t> values;
    for (uint32_t i = 0; i < count; ++i) values.push_back(static_cast<int32_t>(readLong(stream)));
    alarmValues_ = std::move(values);
}

}  // namespace korval
