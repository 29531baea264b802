// The keywords of the indicators and the state blocks they open.
#include "station/screenIndicators.h"

#include <algorithm>
#include <unordered_set>

#include "registers/register.h"
#include "station/screen.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

greceiveResult gindicator::receiveKeyword(int32_t id, const gstr& value) {
    if (id != kwREGISTER) return ggraphicObject::receiveKeyword(id, value);
    // REGISTER is accepted once, and the indicator joins the register's list right then, so
    // changes reach it from that point on.
    greceiveResult result = registerOnce(value, register_);
    if (result == greceiveResult::accepted) attach();
    return result;
}

// A value changes without a state change, so every showState is told: the
// register calls it on each value it stores.
void gindicator::showState(bool flag) {
    // Both flags are atomic because the register's thread writes them while the drawing side reads
    // them without a lock.
    alarmShown_ = flag;
    screen().tellWatchers(*this);
}

void gindicator::setBlinking(bool on) {
    // exchange returns the old value, so watchers hear only of real changes: setBlinking(true)
    // twice tells them once.
    if (blinking_.exchange(on) != on) screen().tellWatchers(*this);
}

void gindicator::attach() {
    // With no register this does nothing; adoptReceived also calls it for received indicators.
    if (register_) register_->addIndicator(*this);
}

greceiveResult gstringIndicator::receiveKeyword(int32_t id, const gstr& value) {
    // The lambdas index the arrays by enum value: gvalueLook's five entries fill looks_,
    // gvalueText's four fill texts_.
    auto lookOnce = [&](gvalueLook which) { return formOnce(value, looks_[size_t(which)], textStyleValue); };
    auto textOnce = [&](gvalueText which) { return singleFieldOnce(value, texts_[size_t(which)]); };
    switch (id) {
        case kwBOUNDS: return boundsOnce(value);
        case kwON_STYLE: return lookOnce(gvalueLook::on);
        case kwOFF_STYLE: return lookOnce(gvalueLook::off);
        case kwBLINK_STYLE: return lookOnce(gvalueLook::blink);
        case kwERROR_STATE: return lookOnce(gvalueLook::error);
        case kwMASKED_STATE: return lookOnce(gvalueLook::masked);
        case kwPREFIX: return textOnce(gvalueText::prefix);
        case kwPREFIX2: return textOnce(gvalueText::prefix2);
        case kwSUFFIX: return textOnce(gvalueText::suffix);
        case kwSUFFIX2: return textOnce(gvalueText::suffix2);
        // Margins pass 0 to integerOnce where the digital and analog numbers pass INT32_MIN.
        case kwLEFT_MARGIN: return integerOnce(value, 0, leftMargin_);
        case kwRIGHT_MARGIN: return integerOnce(value, 0, rightMargin_);
        default: return gindicator::receiveKeyword(id, value);
    }
}

greceiveResult gdigitalIndicator::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwBASE: return integerOnce(value, INT32_MIN, base_);
        case kwWIDTH: return integerOnce(value, INT32_MIN, width_);
        // Anything else goes down the chain: gstringIndicator, then gindicator for REGISTER, then
        // ggraphicObject.
        default: return gstringIndicator::receiveKeyword(id, value);
    }
}

greceiveResult ganalogIndicator::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwFACTOR: return realOnce(value, factor_);
        case kwOFFSET: return realOnce(value, offset_);
        case kwPRECISION: return integerOnce(value, INT32_MIN, precision_);
        case kwPLUS_SIGN: return yesNoOnce(value, plusSign_);
        default: return gstringIndicator::receiveKeyword(id, value);
    }
}

greceiveResult gstateIndicator::receiveKeyword(int32_t id, const gstr& value) {
    // ERROR_STATE, MASKED_STATE and BLINK_STATE serve both kinds; ON_STATE and OFF_STATE only a
    // BISTATE_IND, and STATE only a MULTISTATE_IND. A mismatch breaks out to gindicator like any
    // unknown keyword.
    bool bistate = kind_ == gdrawnKind::bistateIndicator;
    switch (id) {
        case kwBOUNDS: return boundsOnce(value);
        case kwERROR_STATE: return openNamed(gnamedState::error, value);
        case kwMASKED_STATE: return openNamed(gnamedState::masked, value);
        case kwBLINK_STATE: return openNamed(gnamedState::blink, value);
        case kwON_STATE:
            if (bistate) return openNamed(gnamedState::on, value);
            break;
        case kwOFF_STATE:
            if (bistate) return openNamed(gnamedState::off, value);
            break;
        case kwSTATE:
            if (!bistate) return openValueState(value);
            break;
        default: break;
    }
    return gindicator::receiveKeyword(id, value);
}

greceiveResult gstateIndicator::openNamed(gnamedState which, const gstr& value) {
    std::unique_ptr<gindObjectInfo>& slot = named_[size_t(which)];
    // The twice check comes before the value check, so a repeated ON_STATE with a value is
    // reported twice, not badValue.
    if (slot) return greceiveResult::twice;
    if (!value.isEmpty()) return greceiveResult::badValue;
    // Every state's look is built with the indicator's own shape, and its block is opened at once.
    slot = std::make_unique<gindObjectInfo>(*this, shape_);
    openBlock(*slot);
    return greceiveResult::accepted;
}

greceiveResult gstateIndicator::openValueState(const gstr& value) {
    int32_t number = 0;
    // STATE takes one integer, the register value the state stands for.
    if (firstField(integerField, value, number) != fieldLast) return greceiveResult::badValue;
    auto sameValue = [&](const auto& state) { return state.first == number; };
    // A value already declared is twice: STATE 3 after STATE 3 fails, and values_ keeps
    // declaration order.
    if (std::any_of(values_.begin(), values_.end(), sameValue)) return greceiveResult::twice;
    values_.emplace_back(number, std::make_unique<gindObjectInfo>(*this, shape_));
    openBlock(*values_.back().second);
    return greceiveResult::accepted;
}

std::vector<gregister*> registersShownOn(const gscreen& screen) {
    std::vector<gregister*> shown;
    std::unordered_set<gregister*> seen;
    for (ggraphicObject* object : screen.indicators()) {
        // Objects that are not gindicators and indicators without a register are skipped.
        auto* indicator = dynamic_cast<gindicator*>(object);
        gregister* r = indicator ? indicator->shownRegister() : nullptr;
        // seen drops repeats while shown keeps the first occurrence: indicators C on r1, B on r2,
        // A on r1 give r1, r2.
        if (r && seen.insert(r).second) shown.push_back(r);
    }
    return shown;
}

}  // namespace korval
