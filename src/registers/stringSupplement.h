// gstringSupplement: a text register. Its alarm strings are byte patterns (TRIGGER
// in the simple variant, TRIGGER2 in the full one); the register is abnormal while
// one of them matches the whole of its text. The text has its own lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "foundation/glightMutex.h"
#include "drivers/bytePattern.h"
#include "registers/registerSupplement.h"

namespace korval {

struct galarmString {
    gpatternVariant variant;
    gstr text;  // the pattern as written, which the declaration record carries
    gbytePattern pattern;
};

class gstringSupplement final : public gregisterSupplement {
public:
    using gregisterSupplement::gregisterSupplement;

    greceiveResult receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*& block) override;
    gregisterClassCode classCode() const override { return classString; }
    bool canAlarm() const override { return !alarmStrings_.empty(); }
    void writeDeclaration(fbyteStream& stream) const override;
    void readDeclaration(fbyteStream& stream) override;
    void transmitValue(fbyteStream& stream) const override;
    void receiveValue(fbyteStream& stream) override;

    // A text from the source or a script: evaluates the alarm strings.
    void store(const gstr& text);

    gstr value() const;
    const std::vector<galarmString>& alarmStrings() const { return alarmStrings_; }
    // The last alarm string, tried first, that matches the whole of text.
    bool isAlarmText(const gstr& text) const;

private:
    greceiveResult receiveAlarmString(const gstr& value, gpatternVariant variant);

    std::vector<galarmString> alarmStrings_;
    mutable glightMutex valueLock_;
    gstr value_;  // under valueLock_
};

}  // namespace korval
