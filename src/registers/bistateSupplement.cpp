// gbistateSupplement: DELAY, SET_DELAY, SET_POLARITY, the saved response time and
// polarity, and the value setter with its response time.
#include "registers/bistateSupplement.h"

#include <chrono>

#include "net/byteStream.h"
#include "registers/pendingChangeList.h"
#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/registerMessages.h"
#include "registers/registerSettings.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// Takes back any change of this supplement still waiting in the station's pending changes, so that
// no waiting change is left referring to it.
gbistateSupplement::~gbistateSupplement() { owner().station().pendingChanges().cancel(*this); }

greceiveResult gbistateSupplement::receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*&) {
    switch (id) {
        // DELAY is taken once, as an integer of at least 0. SET_DELAY and SET_POLARITY are taken
        // once as yes/no.
        case kwDELAY: return integerOnce(value, 0, declaredDelay_);
        case kwSET_DELAY: return yesNoOnce(value, setDelay_);
        case kwSET_POLARITY: return yesNoOnce(value, setPolarity_);
        default: return greceiveResult::unknown;
    }
}

void gbistateSupplement::finish() {
    const gregisterSettings stored = owner().settings();
    // A saved response time counts only with SET_DELAY YES. A missing or negative saved value
    // falls back to DELAY, else 0. For example, DELAY 500 with a saved -1 gives 500, and with a
    // saved 200 gives 200.
    std::optional<int32_t> savedDelay = userMaySetDelay() ? stored.readNumber(settingResponseTime) : std::nullopt;
    responseTime_ = savedDelay && *savedDelay >= 0 ? *savedDelay : declaredDelay_.value_or(0);
    // The saved polarity counts only with SET_POLARITY YES; otherwise the register is never
    // inverted.
    inverted_ = userMaySetPolarity() && stored.readFlag(settingInverted, false);
}

void gbistateSupplement::writeDeclaration(fbyteStream& stream) const { writeByte(stream, classCode()); }

void gbistateSupplement::setPolarity(bool inverted) {
    inverted_ = inverted;
    owner().settings().writeFlag(settingInverted, inverted, false);
}

void gbistateSupplement::setResponseTime(int32_t ms) {
    // A time of 0 or below makes setValue apply source values at once. When finish runs later, a
    // saved negative time is replaced by DELAY.
    responseTime_ = ms;
    owner().settings().writeNumber(settingResponseTime, ms);
}

void gbistateSupplement::setValue(bool on, bool immediate) {
    // Polarity applies only to source values. Immediate values from a script, the user or the
    // timer already carry the final sense.
    if (inverted_ && !immediate) on = !on;
    gregister& target = owner();
    // A value is a transition when the register had no value, when its condition changes, or when
    // repeatOn is set and the value is on. An off value equal to the current one is no transition.
    const bool transition = target.noValue() || target.condition() != abnormalIf(on) || (target.repeatOn() && on);
    const int32_t delay = responseTime_;
    // With a positive response time, a source value is handed to the pending changes with its
    // transition and is not applied here.
    if (delay > 0 && !immediate) {
        target.station().pendingChanges().offer(*this, on, transition, std::chrono::milliseconds(delay));
        return;
    }
    // The no-value flag is cleared even when there is no transition. A repeated equal value
    // therefore still gives the register a value.
    const bool hadNoValue = target.noValue();
    target.setNoValue(false, gflagChange::quiet);
    if (!transition) return;
    // The state change is forced when the register had no value before.
    target.setState(abnormalIf(on), forcedIf(hadNoValue));
    target.refreshIndicators();
    target.notifyState(opValue);
}

}  // namespace korval
