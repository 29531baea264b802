// gregister: the operations that change its state (condition, mask, communication
// error, internal mask, value presence) and the effects each change has on the
// summaries, indicators, alarm counters, programs and remote computers.
#include "foundation/messageText.h"
#include "registers/alarmCounters.h"
#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/registerDisplays.h"
#include "registers/registerMessages.h"
#include "registers/registerSettings.h"
#include "registers/registerSummaryInterface.h"
#include "registers/registerSupplement.h"

namespace korval {

// Returns true only when the change reaches summaries, indicators, programs and counters; a
// latched alarm that absorbs the change returns false even though condition_ and the log are
// updated.
bool gregister::setState(gcondition condition, gstateChange change) {
    const bool forced = change == gstateChange::forced;
    // An unchanged condition is dropped unless the change is forced, or repeatOn_ is set and the
    // condition is other than normal, so a repeating register reports each abnormal arrival again.
    if (!forced && (!repeatOn_ || condition == gcondition::normal) && condition_ == condition) return false;
    // Taken before any field changes so that countChange can compare the predicates before and
    // after.
    const gregisterPredicates before = predicates();
    // A latched alarm absorbs the change: its summaries, indicators and counters
    // already show it, and only acknowledgement releases it.
    const bool told = !(latchState_ == glatchState::latched && !forced && (!repeatOn_ || !acknowledged_));
    condition_ = condition;
    // A new abnormal condition always needs a fresh acknowledgement, and it turns an armed latch
    // into a latched one.
    if (condition == gcondition::abnormal) {
        if (latchState_ == glatchState::armed) latchState_ = glatchState::latched;
        acknowledged_ = false;
    } else if (latchState_ != glatchState::latched || forced) {
        // A non-abnormal condition on a latched register keeps its acknowledgement unless forced,
        // since the latch still shows the alarm.
        acknowledged_ = false;
    }
    if (told) tellSummaries(condition);
    // The transition is logged even when the change was absorbed, but never while the register is
    // masked or in error; an empty transition message logs nothing.
    if (!maskedOrInError()) {
        gstr message = transitionMessage(condition);
        if (!message.isEmpty()) writeLog(transitionKind(condition), message);
    }
    // An absorbed change stops here: indicators, alarm counters and programs already reflect the
    // latched alarm.
    if (!told) return false;
    refreshIndicators();
    if (condition == gcondition::normal) {
        startControl(controlEvent::off);
    } else {
        // The counter hears of the new alarm before the ON programs start.
        if (isAlarmRegister()) station().alarmCounters().newAlarm(*this);
        startControl(controlEvent::on);
    }
    countChange(before);
    return true;
}

void gregister::setMasked(bool on, gflagChange change) {
    // A register that cannot be masked ignores the request, and so does a mask already in the
    // requested state.
    if (!maskable() || masked_ == on) return;
    const gregisterPredicates before = predicates();
    const bool wasMaskedOrInError = maskedOrInError();
    masked_ = on;
    // Only announced changes are logged and persisted; with fallback false, unmasking removes the
    // stored value instead of writing 0.
    if (change == gflagChange::announced) {
        const gstr& declared = logString(on ? logEvent::mask : logEvent::unmask);
        const gstr logName = logTitle();
        writeLog(isAlarmRegister() ? geventKind::masking : geventKind::plain,
                 fillMessage(declared.isNull() ? (on ? "^1 masqué" : "^1 démasqué") : declared.view(), {logName.view()}));
        settings().writeFlag(settingMasked, on, false);
    }
    notifyState(opMask);
    // Availability effects run only when masked-or-in-error actually flips, so masking a register
    // already in communication error changes no summary count.
    if (wasMaskedOrInError != maskedOrInError()) setUnavailableByMaskOrError(on);
    countChange(before);
}

void gregister::setCommError(bool on) {
    // A register that does not follow communication ignores communication errors entirely.
    if (followsCommunication()) setErrorState({.commError = on, .internallyMasked = internallyMasked_});
}

void gregister::setInternalMask(bool on) { setErrorState({.commError = commError_, .internallyMasked = on}); }

void gregister::setHidden(bool on) {
    if (hidden_ == on) return;
    hidden_ = on;
    notifyState(opHidden);
}

void gregister::setErrorState(errorFlags error) {
    const auto [commError, internallyMasked] = error;
    if (commError == commError_ && internallyMasked == internallyMasked_) return;
    const gregisterPredicates before = predicates();
    const bool wasInError = commError_ || internallyMasked_;
    const bool commErrorWasSet = commError_;
    commError_ = commError;
    internallyMasked_ = internallyMasked;
    const bool inError = commError || internallyMasked;
    // The flags are stored even when the register stays in error, for example a communication
    // error arriving while internally masked, but nothing is announced or counted then.
    if (wasInError == inError) return;
    // What the register showed before the error is stale: wait for a new value.
    if (!inError && (commErrorWasSet || (supplement_ && supplement_->sourceQuery()))) noValue_ = true;
    notifyState(opAvailability);
    // A masked register is already unavailable, so leaving or entering error changes neither its
    // summaries nor its counters.
    if (masked_) return;
    setUnavailableByMaskOrError(inError);
    countChange(before);
}

void gregister::setNoValue(bool on, gflagChange change) {
    if (noValue_ == on) return;
    const gregisterPredicates before = predicates();
    noValue_ = on;
    // A silent change still refreshes indicators, summaries and counters below.
    if (change == gflagChange::announced) notifyState(opNoValue);
    // Indicators go dark whether the flag turns on or off; refreshIndicators is what lights them
    // again.
    for (gregisterIndicator* indicator : links().indicators) indicator->showState(false);
    // Summaries get normal because only availability changed, not the condition.
    tellSummaries(gcondition::normal);
    countChange(before);
}

// Entering: the acknowledgement is lost and an armed latch with an abnormal
// condition latches, so that the alarm is shown again when the register returns.
void gregister::setUnavailableByMaskOrError(bool unavailable) {
    if (unavailable) {
        acknowledged_ = false;
        if (latchState_ == glatchState::armed && condition_ == gcondition::abnormal) latchState_ = glatchState::latched;
    }
    // The source hears of availability before the summaries, for example to expect a fresh value.
    if (supplement_) supplement_->sourceNotice(!unavailable);
    // Reverse order tells the summary joined last first, as every summary walk in this file does.
    for (auto it = links().summaries.rbegin(); it != links().summaries.rend(); ++it) {
        if (unavailable) {
            (*it)->removeUnmaskedRegister();
        } else {
            (*it)->addUnmaskedRegister();
        }
    }
    if (!unavailable) {
        refreshIndicators();
        return;
    }
    // Leaving availability darkens and stops every indicator, whatever the alarm state.
    for (gregisterIndicator* indicator : links().indicators) {
        indicator->showState(false);
        indicator->setBlinking(false);
    }
}

void gregister::tellSummaries(gcondition condition) {
    // Guards against re-entry: a summary update that calls back into this register is dropped
    // instead of recursing.
    if (summariesBusy_) return;
    // The flag is cleared on scope exit, even when a summaryUpdate throws.
    struct busyScope {
        bool& flag;
        explicit busyScope(bool& f) : flag(f) { flag = true; }
        ~busyScope() { flag = false; }
    } busy(summariesBusy_);
    for (auto it = links().summaries.rbegin(); it != links().summaries.rend(); ++it) (*it)->summaryUpdate(*this, condition);
}

void gregister::refreshSummaries() { tellSummaries(condition_); }

void gregister::refreshIndicators() {
    const bool flag = unacknowledgedAlarm();
    for (gregisterIndicator* indicator : links().indicators) {
        indicator->showState(flag);
        // Only alarm registers blink; other indicators just show the state.
        if (isAlarmRegister()) indicator->setBlinking(flag);
    }
}

void gregister::countChange(gregisterPredicates before) {
    // Counters see only counted alarm registers, and only when a predicate actually changed.
    if (!isAlarmRegister() || !counted_) return;
    const gregisterPredicates after = predicates();
    if (after != before) station().alarmCounters().registerChanged(before, after);
}

void gregister::startControl(controlEvent event) {
    gregisterObserver& observer = station().registerObserver();
    // The declared control program for the event starts first, then each triggered program for
    // that event in list order.
    if (gprogram* program = control(event)) observer.startProgram(*program, *this);
    for (const triggeredProgram& triggered : triggered_) {
        if (triggered.event == event) observer.startProgram(*triggered.program, *this);
    }
}

void gregister::notifyState(uint8_t opcode) {
    // Local registers are not reported to the observer.
    if (!isLocal()) station().registerObserver().stateChanged(*this, opcode);
}

}  // namespace korval
