// The looks of indicators by their register's state and the blink phase.
#include "app/indicatorLooks.h"

#include <algorithm>
#include <cmath>

#include "app/drawingStyles.h"
#include "foundation/gnumFormat.h"
#include "registers/analogSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "station/drawnShapes.h"
#include "station/screenIndicators.h"

namespace korval {

namespace {

// The value a MULTISTATE_IND compares with its STATE lines.
std::optional<int32_t> stateValue(gregister& reg) {
    // The value comes from whichever supplement the register carries; a register without a
    // supplement has no value, so no STATE block can match and nothing is drawn.
    gregisterSupplement* supplement = reg.supplement();
    if (!supplement) return std::nullopt;
    switch (supplement->classCode()) {
        // A bistate register counts as 1 while its condition is abnormal and as 0 otherwise, so
        // STATE blocks numbered 0 and 1 cover both of its conditions.
        case classBistate: return reg.condition() == gcondition::abnormal ? 1 : 0;
        case classDigital: return reg.getDigitalSupplement()->value();
        // An analog value is rounded to the nearest integer before the comparison, with halves
        // going away from zero: 2.5 matches STATE 3 and -2.5 matches STATE -3.
        case classAnalog: return static_cast<int32_t>(std::lround(reg.getAnalogSupplement()->value()));
        // A string register has no number, so a multistate indicator bound to one draws nothing.
        case classString: return std::nullopt;
    }
    return std::nullopt;
}

// Only the register's value is used here; stateLook has already dealt with the masked, error and
// blink looks.
const gindObjectInfo* valueState(const gstateIndicator& indicator, gregister& reg) {
    if (indicator.kind() == gdrawnKind::bistateIndicator) {
        // A bistate indicator follows the alarm state as shown (abnormalShown), not the raw
        // condition that stateValue reads.
        return indicator.state(reg.abnormalShown() ? gnamedState::on : gnamedState::off);
    }
    const std::optional<int32_t> value = stateValue(reg);
    if (!value) return nullptr;
    // The first STATE whose number equals the value wins. A value with no STATE block gives null,
    // and the indicator is not drawn.
    for (const auto& [stateNumber, look] : indicator.valueStates()) {
        if (stateNumber == *value) return look.get();
    }
    return nullptr;
}

std::string digitalText(const gdigitalIndicator& indicator, gregister& reg) {
    int base = indicator.base().value_or(10);
    // Any base other than 2, 8 or 16, whether declared or missing, falls back to decimal.
    if (base != 2 && base != 8 && base != 16) base = 10;
    const int32_t value = reg.getDigitalSupplement()->value();
    // With no WIDTH declared, 0 is passed as the width.
    const int width = indicator.width().value_or(0);
    gstr text;
    // A negative value has a sign in base 10 only; the other bases show its bits.
    if (base == 10 && value < 0) {
        text = gstr("-");
        // The value is negated in 64 bits, so the lowest int32 value also has a magnitude:
        // -2147483648 gives 2147483648, which fits in uint32_t.
        gnumFormat(base).appendToString(text, uint32_t(-int64_t(value)), width);
    } else {
        // The cast keeps the two's complement bits, so -1 is written in base 16 as eight f digits
        // and in base 2 as thirty-two ones.
        gnumFormat(base).appendToString(text, static_cast<uint32_t>(value), width);
    }
    return std::string(text.view());
}

std::string analogText(const ganalogIndicator& indicator, gregister& reg) {
    const ganalogSupplement& analog = *reg.getAnalogSupplement();
    // Shown value = value × FACTOR + OFFSET, with defaults 1 and 0. For example, a value of 20
    // with FACTOR 1.8 and OFFSET 32 gives 68.
    const double shown = analog.value() * indicator.factor().value_or(1.0) + indicator.offset().value_or(0.0);
    // A NaN or infinite result is written as a question mark instead of digits.
    if (!std::isfinite(shown)) return "?";
    // PRECISION replaces the register's own number of decimals when it is given. Either value is
    // clamped to 0..15, so -1 becomes 0.
    const int decimals = std::clamp(indicator.precision().value_or(analog.getDecimals()), 0, 15);
    gstr text;
    gnumFormat(10).appendToString(text, shown, decimals,
                                  indicator.plusSign() ? gnumFormat::PlusSign::written : gnumFormat::PlusSign::omitted);
    return std::string(text.view());
}

}  // namespace

const gindObjectInfo* stateLook(const gstateIndicator& indicator, gblinkPhase phase) {
    gregister* reg = indicator.shownRegister();
    // An indicator that is not bound to a register draws nothing.
    if (!reg) return nullptr;
    // The order of the tests sets the priority: masked, then unavailable, then blink, then value.
    // The masked and error looks are used only when declared; when they are not, the next test
    // applies.
    if (reg->masked() && indicator.state(gnamedState::masked)) return indicator.state(gnamedState::masked);
    if (!reg->available() && indicator.state(gnamedState::error)) return indicator.state(gnamedState::error);
    // Unlike masked and error, the blink look is returned even when it is not declared. It is then
    // null, and the indicator vanishes during the off phase.
    if (indicator.isBlinking() && phase == gblinkPhase::off) return indicator.state(gnamedState::blink);
    return valueState(indicator, *reg);
}

std::optional<gvalueShown> valueLook(const gstringIndicator& indicator, gblinkPhase phase) {
    gregister* reg = indicator.shownRegister();
    if (!reg) return std::nullopt;
    auto look = [&](gvalueLook which) { return indicator.look(which); };
    std::optional<gtextStyle> style;
    const bool abnormal = reg->abnormalShown();
    // The style follows the same priority as stateLook. The masked and error styles apply only
    // when declared.
    if (reg->masked()) style = look(gvalueLook::masked);
    if (!style && !reg->available()) style = look(gvalueLook::error);
    if (!style && indicator.isBlinking() && phase == gblinkPhase::off) {
        style = look(gvalueLook::blink);
        // A blinking indicator without a blink style hides its whole text during the off phase,
        // not only its style.
        if (!style) return std::nullopt;
    }
    // A normal value takes OFF_STYLE when that style is declared. An abnormal value, or a normal
    // one with no OFF_STYLE, falls through to ON_STYLE.
    if (!style && !abnormal) style = look(gvalueLook::off);
    if (!style) style = look(gvalueLook::on);
    auto text = [&](gvalueText plain, gvalueText alternate) {
        const gstr& chosen = indicator.text(alternate);
        // The alternate text is used only for an abnormal value and only when it is not null. For
        // example, with PREFIX "T=" and PREFIX2 "T!", an abnormal value reads "T!…".
        return std::string((abnormal && !chosen.isNull() ? chosen : indicator.text(plain)).view());
    };
    // When no style at all was declared, the text is drawn in defaultTextStyle.
    return gvalueShown{style.value_or(defaultTextStyle()),
                       text(gvalueText::prefix, gvalueText::prefix2) + indicatorValueText(indicator) +
                           text(gvalueText::suffix, gvalueText::suffix2)};
}

std::string indicatorValueText(const gstringIndicator& indicator) {
    gregister* reg = indicator.shownRegister();
    // Having no register, no value or no supplement gives an empty value, but valueLook still adds
    // the prefix and suffix around it.
    if (!reg || reg->noValue() || !reg->supplement()) return "";
    switch (reg->supplement()->classCode()) {
        case classBistate: return reg->condition() == gcondition::abnormal ? "1" : "0";
        case classDigital:
            // Only a digital indicator has BASE and WIDTH. Any other string indicator on a digital
            // register writes plain decimal.
            if (indicator.kind() == gdrawnKind::digitalIndicator) {
                return digitalText(static_cast<const gdigitalIndicator&>(indicator), *reg);
            }
            return std::to_string(reg->getDigitalSupplement()->value());
        case classAnalog:
            if (indicator.kind() == gdrawnKind::analogIndicator) {
                return analogText(static_cast<const ganalogIndicator&>(indicator), *reg);
            }
            // std::to_string writes a double with six decimals: 3.5 becomes "3.500000".
            return std::to_string(reg->getAnalogSupplement()->value());
        case classString: return std::string(reg->getStringSupplement()->value().view());
    }
    return "";
}

std::string labelText(const gtextShape& label) {
    std::string text;
    // A TEXT that is not null wins, even when it is empty; the register's display name is used
    // only when TEXT is null.
    if (!label.text().isNull()) {
        text = std::string(label.text().view());
    } else if (label.shownRegister()) {
        text = std::string(label.shownRegister()->logTitle().view());
    }
    // The suffix is added in every case, even when there is neither text nor a register.
    return text + std::string(label.suffix().view());
}

}  // namespace korval
