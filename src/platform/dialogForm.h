// gdialogForm: a dialog that a program built, described for the operator interface
// without the script: its caption, its controls in order (kind, label, value,
// items, bounds), and the control in error, where the operator's focus goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korval {

// The "optional" kinds may be left empty (no text, no item chosen); the others may
// not when a confirming button closes the dialog. ORDER: the text edits stand
// together and the choices last (gdialogHoldsText, gdialogIsChoice).
enum class gdialogControlKind {
    text,                  // a line of static text (the label)
    line,                  // a separating line
    button,                // confirms: result its number, values taken, check run
    leaveButton,           // closes with its number as result; values not taken, no check
    cancelButton,          // closes with result 0; values not taken
    checkBox,              // value.number 1 ticked, 0 not
    numberEdit,            // value.number
    integerEdit,           // value.number, whole, within lower and upper when given
    stringEdit,            // value.text, not empty
    optionalStringEdit,    //   may be empty
    passwordEdit,          // value.text, hidden while typed, not empty
    optionalPasswordEdit,  //   may be empty
    list,                  // choices: value.number is the position from 1 of the
    optionalList,          //   chosen item, 0 none
    sortedList,            //   (a sorted list shows its items in alphabetical order;
    optionalSortedList,    //   the position still counts them in the order given)
    menu,                  //   a drop-down choice
    optionalMenu,
    radioGroup,            //   a group of radio buttons
    optionalRadioGroup,
};

// Controls whose value is a text; choices, whose value is an item's position.
bool gdialogHoldsText(gdialogControlKind kind);
bool gdialogIsChoice(gdialogControlKind kind);

struct gdialogValue {
    std::string text;
    double number = 0;
};

struct gdialogControl {
    gdialogControlKind kind = gdialogControlKind::text;
    std::string label;  // the text, button label, check box or field caption
    std::string after;  // edits: a text shown after the field (a unit, a hint)
    gdialogValue value;
    std::vector<std::string> items;  // choices
    std::optional<double> lower, upper;  // integer edits
    uint32_t limit = 0;                  // edits: bytes of text at most, 0 no limit
    uint32_t width = 0;                  // integer edits: characters shown, 0 the default
};

// Results of showDialog: the number from 1 of the button that closed the dialog,
// counted over button and leaveButton controls (a dialog without any shows one
// confirming button, number 1); 0 cancelled or declined; -1 closed so that the
// program ends.
constexpr int32_t gdialogCancelled = 0;
constexpr int32_t gdialogEndProgram = -1;

struct gdialogForm {
    std::string title;
    std::vector<gdialogControl> controls;
    // Shown again with a control in error: the focus goes there.
    std::optional<std::size_t> wrongControl;

    // Whether result leaves with the values taken (a confirming button).
    bool confirms(int32_t result) const;
    // The first control whose value a confirming button may not take (an empty
    // required field or choice, an integer edit not whole or out of its bounds, a
    // text longer than its limit); the front end and the program check the same.
    std::optional<std::size_t> invalidControl() const;
};

}  // namespace korval
