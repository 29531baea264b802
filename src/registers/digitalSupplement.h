// gdigitalSupplement: an integer register. Its declared alarm values make it
// abnormal; a log text may be declared for any value. Besides the value it keeps
// the value as shown, which is the last alarm value it took.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "registers/registerSupplement.h"

namespace korval {

class gdigitalSupplement final : public gregisterSupplement {
public:
    using gregisterSupplement::gregisterSupplement;

    greceiveResult receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*& block) override;
    gregisterClassCode classCode() const override { return classDigital; }
    bool canAlarm() const override { return !alarmValues_.empty(); }
    void writeDeclaration(fbyteStream& stream) const override;
    void readDeclaration(fbyteStream& stream) override;
    void transmitValue(fbyteStream& stream) const override;
    void receiveValue(fbyteStream& stream) override;

    // A decoded value from the source or a script: evaluates the alarm values.
    void store(int32_t value);

    int32_t value() const { return value_; }
    int32_t shownValue() const { return shown_; }
    const std::vector<int32_t>& alarmValues() const { return alarmValues_; }
    // The log text declared for value, or null.
    const gstr* valueText(int32_t value) const;

private:
    greceiveResult receiveAlarmValues(const gstr& value);
    greceiveResult receiveValueText(const gstr& value);

    std::vector<int32_t> alarmValues_;
    std::map<int32_t, gstr> valueTexts_;
    std::atomic<int32_t> value_{0}, shown_{0};
};

}  // namespace korval
