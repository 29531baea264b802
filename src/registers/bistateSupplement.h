// gbistateSupplement: an on/off register. Its value is the register's condition;
// a response time (DELAY) makes a new value wait in the station's pending changes
// until it has held that long, and the polarity inverts values from its source.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "registers/registerSupplement.h"

namespace korval {

class gbistateSupplement final : public gregisterSupplement {
public:
    using gregisterSupplement::gregisterSupplement;
    ~gbistateSupplement() override;

    greceiveResult receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*& block) override;
    void finish() override;
    gregisterClassCode classCode() const override { return classBistate; }
    bool canAlarm() const override { return true; }
    void writeDeclaration(fbyteStream& stream) const override;
    void readDeclaration(fbyteStream&) override {}

    // The user's polarity, saved as "Inverted".
    bool getPolarity() const override { return inverted_; }
    void setPolarity(bool inverted) override;
    // The value travels in the status block.
    void transmitValue(fbyteStream&) const override {}
    void receiveValue(fbyteStream&) override {}

    // A new value from the source (immediate clear: polarity and response time
    // apply) or from a script, the user or the pending-change timer (immediate set).
    void setValue(bool on, bool immediate);

    int32_t responseTime() const { return responseTime_; }
    // The user's response time in milliseconds, saved as "ResponseTime".
    void setResponseTime(int32_t ms);
    bool userMaySetDelay() const { return setDelay_.value_or(false); }
    bool userMaySetPolarity() const { return setPolarity_.value_or(false); }

private:
    std::optional<int32_t> declaredDelay_;
    std::optional<bool> setDelay_, setPolarity_;
    // Set by the user interface, read by the processing queue.
    std::atomic<int32_t> responseTime_{0};
    std::atomic<bool> inverted_{false};
};

}  // namespace korval
