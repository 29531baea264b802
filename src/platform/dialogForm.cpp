// The rules a dialog's values follow when a confirming button closes it.
#include "platform/dialogForm.h"

#include <cmath>

namespace korval {

bool gdialogHoldsText(gdialogControlKind kind) {
    // Relies on the enum order: stringEdit through optionalPasswordEdit are the four text edits.
    return kind >= gdialogControlKind::stringEdit && kind <= gdialogControlKind::optionalPasswordEdit;
}

// Every kind from list onwards is a choice.
bool gdialogIsChoice(gdialogControlKind kind) { return kind >= gdialogControlKind::list; }

namespace {

bool mayBeEmpty(gdialogControlKind kind) {
    switch (kind) {
    case gdialogControlKind::optionalStringEdit:
    case gdialogControlKind::optionalPasswordEdit:
    case gdialogControlKind::optionalList:
    case gdialogControlKind::optionalSortedList:
    case gdialogControlKind::optionalMenu:
    case gdialogControlKind::optionalRadioGroup: return true;
    default: return false;
    }
}

bool isValid(const gdialogControl& control) {
    const gdialogValue& value = control.value;
    switch (control.kind) {
    case gdialogControlKind::integerEdit:
        // A number equal to its floor is whole; NaN fails this and is invalid.
        return value.number == std::floor(value.number) && (!control.lower || value.number >= *control.lower) &&
               (!control.upper || value.number <= *control.upper);
    default:
        if (gdialogHoldsText(control.kind)) {
            return (mayBeEmpty(control.kind) || !value.text.empty()) &&
                   (control.limit == 0 || value.text.size() <= control.limit);
        }
        if (!gdialogIsChoice(control.kind)) return true;
        // 0 is no choice, allowed only for optional kinds; otherwise 3 items allow positions 1 to
        // 3, and an empty item list allows none.
        if (value.number == 0) return mayBeEmpty(control.kind);
        return value.number >= 1 && value.number <= double(control.items.size());
    }
}

}  // namespace

bool gdialogForm::confirms(int32_t result) const {
    if (result <= 0) return false;
    int32_t number = 0;
    for (const gdialogControl& control : controls) {
        if (control.kind != gdialogControlKind::button && control.kind != gdialogControlKind::leaveButton) continue;
        // Buttons and leave buttons are numbered together: with a button then a leave button,
        // result 1 confirms and 2 does not.
        if (++number == result) return control.kind == gdialogControlKind::button;
    }
    // Without any buttons only result 1, the shown confirming button, confirms; a number past the
    // last button does not.
    return number == 0 && result == 1;
}

std::optional<std::size_t> gdialogForm::invalidControl() const {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!isValid(controls[i])) return i;
    }
    return std::nullopt;
}

}  // namespace korval
