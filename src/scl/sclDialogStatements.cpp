// The dialog statements. The controls show the bound variables' values as they are
// when DIALOG runs. A confirming button takes the values: each bound variable
// receives its control's value (a check box its state, an edit its text or number,
// a choice the position of its item) before the check subroutine runs; cancelling,
// BUTTON0 and the end of the program leave every variable as it was.
#include "scl/sclDialogStatements.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scl/sclPrintList.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// String-table text 59055.
constexpr std::string_view cancelLabel = "Annuler";

// The control is held as an index into form.controls rather than a pointer, because that vector
// grows as later statements add controls.
struct boundVariable {
    std::size_t control;
    sclReference variable;
};

// Everything one DIALOG shows: the form, its bindings, whether a cancel button exists, and the
// control DLGERROR marked.
struct dialogUnderWay {
    gdialogForm form;
    std::vector<boundVariable> bound;
    bool hasCancel = false;
    std::optional<std::size_t> wrong;  // marked by DLGERROR in the check subroutine
};

// The dialog under construction, and the one whose check subroutine runs (null
// outside a check); a DIALOG inside a check shows a dialog of its own.
class sclDialogs final : public sclDialogState {
public:
    // Gathers the controls of the statements run since the last DIALOG; DIALOG takes it and leaves
    // an empty one.
    dialogUnderWay building;
    dialogUnderWay* checking = nullptr;
};

// Made on first use and kept by the task. The static_cast relies on the state having been made
// here.
sclDialogs& dialogsOf(sclTask& task) {
    std::unique_ptr<sclDialogState>& state = task.dialog();
    if (!state) state = std::make_unique<sclDialogs>();
    return static_cast<sclDialogs&>(*state);
}

// Always appends to the dialog being built. The returned reference lasts only until the next
// control is added.
gdialogControl& addControl(sclTask& task, gdialogControlKind kind, std::string_view label) {
    gdialogForm& form = dialogsOf(task).building.form;
    gdialogControl& control = form.controls.emplace_back();
    control.kind = kind;
    control.label = label;
    return control;
}

// Binds to the last control added, so each binding statement calls this right after addControl.
void bind(sclTask& task, sclReference&& variable) {
    dialogUnderWay& dialog = dialogsOf(task).building;
    dialog.bound.push_back({dialog.form.controls.size() - 1, std::move(variable)});
}

// ended receives the keyword that closed the argument; callers pass it to endOf or compare it with
// a comma.
std::string textArgument(sclTask& task, sclArgumentEnd end, sclKeyword*& ended) {
    sclValue text;
    ended = task.parseArgument(text, sclValue::STRING, end);
    return std::string(text.string().view());
}

// The list family is a range of kinds, which relies on their order in gdialogControlKind from list
// to optionalSortedList.
bool belongsTo(gdialogControlKind kind, sclChoiceFamily family) {
    switch (family) {
    case sclChoiceFamily::list:
        return kind >= gdialogControlKind::list && kind <= gdialogControlKind::optionalSortedList;
    case sclChoiceFamily::menu: return kind == gdialogControlKind::menu || kind == gdialogControlKind::optionalMenu;
    case sclChoiceFamily::radioGroup:
        return kind == gdialogControlKind::radioGroup || kind == gdialogControlKind::optionalRadioGroup;
    }
    return false;
}

sclErr misplacedItem(sclChoiceFamily family) {
    switch (family) {
    case sclChoiceFamily::list: return sclErr::misplacedListItem;
    case sclChoiceFamily::menu: return sclErr::misplacedMenuItem;
    case sclChoiceFamily::radioGroup: return sclErr::misplacedRadioButton;
    }
    return sclErr::misplacedListItem;
}

// Variables to controls and back; the binding statements checked the types.
void loadValues(dialogUnderWay& dialog) {
    // Only the text-holding kinds use text; check boxes and choices are loaded as numbers.
    for (const boundVariable& entry : dialog.bound) {
        gdialogControl& control = dialog.form.controls[entry.control];
        sclValue value;
        entry.variable.get(value);
        if (gdialogHoldsText(control.kind)) {
            control.value.text = value.string().view();
        } else {
            control.value.number = value.number();
        }
    }
}

// A check box becomes a boolean, true for any non-zero number. A text kind becomes a string, and
// every other kind a number, including the item position of a choice.
void storeValues(sclTask& task, const dialogUnderWay& dialog) {
    for (const boundVariable& entry : dialog.bound) {
        const gdialogControl& control = dialog.form.controls[entry.control];
        sclValue value;
        if (gdialogHoldsText(control.kind)) {
            value.setString(std::string_view(control.value.text));
        } else if (control.kind == gdialogControlKind::checkBox) {
            value.setBoolean(control.value.number != 0);
        } else {
            value.setNumber(control.value.number);
        }
        entry.variable.set(task, std::move(value));
    }
}

// The check subroutine with the dialog marked as the one being checked; the
// marks of an enclosing check come back however it ends.
class checkScope {
public:
    // Saves the enclosing check's dialog and flag before replacing them, so a check nested inside
    // a check puts them back on exit.
    checkScope(sclTask& task, dialogUnderWay& dialog)
        : task_(task),
          dialogs_(dialogsOf(task)),
          outer_(dialogs_.checking),
          outerFlag_(task.isInDialogCheck()) {
        // Clears a mark left by an earlier round, so only this run's DLGERROR counts.
        dialog.wrong.reset();
        dialogs_.checking = &dialog;
        task.setInDialogCheck(true);
    }
    // Also runs when the subroutine throws, so the outer marks come back in every case.
    ~checkScope() {
        dialogs_.checking = outer_;
        task_.setInDialogCheck(outerFlag_);
    }
    // Not copyable, so the restore happens exactly once.
    checkScope(const checkScope&) = delete;
    checkScope& operator=(const checkScope&) = delete;

private:
    sclTask& task_;
    sclDialogs& dialogs_;
    dialogUnderWay* outer_;
    bool outerFlag_;
};

// Shows the dialog until it closes: a confirming button whose values are invalid,
// or that the check subroutine refused with DLGERROR, shows it again with the
// control in error marked. The result, or none when the program is to end.
std::optional<int32_t> showUntilClosed(sclTask& task, dialogUnderWay& dialog, const uint32_t* check) {
    // Loaded once before the loop. A round refused by invalidControl keeps what the user entered,
    // while a round refused by the check reloads below.
    loadValues(dialog);
    for (;;) {
        // Asked before each showing; true ends the run as the end of the program does.
        if (task.environment().mustStop(0)) return std::nullopt;
        const int32_t result = task.environment().doDialog(dialog.form);
        if (result == gdialogEndProgram) return std::nullopt;
        // Non-confirming results, such as cancelling, return at once and leave the variables
        // untouched.
        if (!dialog.form.confirms(result)) return result;
        // Set on every round, so a valid round clears the previous mark.
        dialog.form.wrongControl = dialog.form.invalidControl();
        if (dialog.form.wrongControl) continue;
        // Stored before the check runs, so the subroutine sees the new values.
        storeValues(task, dialog);
        if (!check) return result;
        {
            checkScope scope(task, dialog);
            // A false return is treated as the program ending.
            if (!task.runSubroutine(*check)) return std::nullopt;
        }
        // With no DLGERROR the dialog closes with the button's result and the values already
        // stored.
        if (!dialog.wrong) return result;
        // The stored values stay in the variables; the dialog is shown again with the marked
        // control.
        dialog.form.wrongControl = dialog.wrong;
        loadValues(dialog);  // as the check left them
    }
}

// The optional text and limit of an edit field.
sclKeyword* editExtras(sclTask& task, gdialogControl& control, sclKeyword* end) {
    // With no comma after the variable there are no extras.
    if (end != task.words().comma) return end;
    sclValue extra;
    // The first extra is either the text after the field or the limit itself, so both "X", 10 and
    // 10 alone are accepted.
    end = task.parseArgument(extra, sclValue::STRING | sclValue::NUMBER, sclArgumentEnd::either);
    if (extra.isString()) {
        control.after = extra.string().view();
        if (end != task.words().comma) return end;
        end = task.parseArgument(extra, sclValue::NUMBER, sclArgumentEnd::last);
    } else if (end == task.words().comma) {
        task.fail(sclErr::tooManyArguments);
    }
    // The limit is set only when the value has the UNSIGNED property; a text-only extra leaves it
    // unchanged.
    if (extra.has(sclValue::UNSIGNED)) control.limit = extra.unsignedValue();
    return end;
}

}  // namespace

sclState sclDlgtitleStatement(sclTask& task, sclState) {
    sclKeyword* end = nullptr;
    dialogsOf(task).building.form.title = textArgument(task, sclArgumentEnd::last, end);
    return task.endOf(end);
}

// A print list in which a comma writes a tab.
sclState sclDlgtextStatement(sclTask& task, sclState) {
    sclPrintListText list = sclParseFreshPrintList(task, sclFreshListEnd::separatorRefused, sclCommaWrites::tab);
    addControl(task, gdialogControlKind::text, list.text.view());
    return list.end;
}

sclState sclDlglineStatement(sclTask& task, sclState) {
    // The end is read first; a line control has no label.
    const sclState end = task.expectStatementEnd();
    addControl(task, gdialogControlKind::line, {});
    return end;
}

// Shared by the button statements. An empty label is refused at the label's position.
sclState sclButtonOf(sclTask& task, gdialogControlKind kind) {
    const uint32_t labelPosition = task.readPosition();
    sclKeyword* end = nullptr;
    const std::string label = textArgument(task, sclArgumentEnd::last, end);
    if (label.empty()) task.failAt(sclErr::illegalValue, labelPosition);
    addControl(task, kind, label);
    return task.endOf(end);
}

// Only one cancel button is allowed per dialog; the test runs before parsing, so the error points
// at the keyword.
sclState sclCancelbtnStatement(sclTask& task, sclState) {
    const uint32_t keyword = task.wordPosition();
    dialogUnderWay& dialog = dialogsOf(task).building;
    if (dialog.hasCancel) task.failAt(sclErr::secondCancelButton, keyword);
    // A statement end straight after the keyword means no label, so cancelLabel is used.
    sclKeyword* end = task.readStatementEnd();
    std::string label(cancelLabel);
    if (!end) label = textArgument(task, sclArgumentEnd::last, end);
    addControl(task, gdialogControlKind::cancelButton, label);
    // DIALOG's exchange resets this flag together with the rest of the dialog.
    dialog.hasCancel = true;
    return task.endOf(end);
}

// The variable comes first, then the label.
sclState sclChkboxStatement(sclTask& task, sclState) {
    sclReference variable;
    task.parseVariableArgument(variable, sclValue::BOOLEAN, sclArgumentEnd::more);
    sclKeyword* end = nullptr;
    const std::string label = textArgument(task, sclArgumentEnd::last, end);
    addControl(task, gdialogControlKind::checkBox, label);
    bind(task, std::move(variable));
    return task.endOf(end);
}

// The variable's type follows the kind: a string for text-holding edits, a number otherwise.
sclState sclTextEditOf(sclTask& task, gdialogControlKind kind) {
    sclKeyword* end = nullptr;
    const std::string label = textArgument(task, sclArgumentEnd::more, end);
    sclReference variable;
    end = task.parseVariableArgument(variable, gdialogHoldsText(kind) ? sclValue::STRING : sclValue::NUMBER,
                                     sclArgumentEnd::either);
    // The control is added only after the required arguments have parsed. editExtras then writes
    // into it through this reference, which stays valid because no control is added in between.
    gdialogControl& control = addControl(task, kind, label);
    bind(task, std::move(variable));
    return task.endOf(editExtras(task, control, end));
}

// The optional text is followed by an optional pair of lower and upper bounds, then an optional
// width. A lower bound needs an upper one.
sclState sclIntEditStatement(sclTask& task, sclState) {
    sclKeyword* end = nullptr;
    const std::string label = textArgument(task, sclArgumentEnd::more, end);
    sclReference variable;
    end = task.parseVariableArgument(variable, sclValue::NUMBER, sclArgumentEnd::either);
    gdialogControl& control = addControl(task, gdialogControlKind::integerEdit, label);
    bind(task, std::move(variable));
    if (end != task.words().comma) return task.endOf(end);
    sclValue bound;
    end = task.parseArgument(bound, sclValue::STRING | sclValue::NUMBER, sclArgumentEnd::either);
    if (bound.isString()) {
        control.after = bound.string().view();
        if (end != task.words().comma) return task.endOf(end);
        end = task.parseArgument(bound, sclValue::NUMBER, sclArgumentEnd::more);
    } else if (end != task.words().comma) {
        // A number with no comma after it would be a lower bound with no upper bound.
        task.fail(sclErr::tooFewArguments);
    }
    control.lower = bound.number();
    // Kept so that an upper bound below the lower one is reported at the upper bound.
    const uint32_t upperPosition = task.readPosition();
    end = task.parseArgument(bound, sclValue::NUMBER, sclArgumentEnd::either);
    // An upper bound equal to the lower one is allowed.
    if (bound.number() < *control.lower) task.failAt(sclErr::illegalValue, upperPosition);
    control.upper = bound.number();
    if (end != task.words().comma) return task.endOf(end);
    // The width must be positive and ends the statement.
    end = task.parseArgument(bound, sclValue::POSITIVE, sclArgumentEnd::last);
    control.width = bound.unsignedValue();
    return task.endOf(end);
}

// A choice binds a number variable, which receives the position of the chosen item.
sclState sclChoiceOf(sclTask& task, gdialogControlKind kind) {
    sclKeyword* end = nullptr;
    const std::string label = textArgument(task, sclArgumentEnd::more, end);
    sclReference variable;
    end = task.parseVariableArgument(variable, sclValue::NUMBER, sclArgumentEnd::last);
    addControl(task, kind, label);
    bind(task, std::move(variable));
    return task.endOf(end);
}

// An item must come after a control of its own family and attaches to the last control added.
sclState sclChoiceItemOf(sclTask& task, sclChoiceFamily family) {
    const uint32_t keyword = task.wordPosition();
    std::vector<gdialogControl>& controls = dialogsOf(task).building.form.controls;
    if (controls.empty() || !belongsTo(controls.back().kind, family)) task.failAt(misplacedItem(family), keyword);
    sclKeyword* end = nullptr;
    std::string item = textArgument(task, sclArgumentEnd::last, end);
    controls.back().items.push_back(std::move(item));
    return task.endOf(end);
}

// The result variable is optional, and a check subroutine line can follow only after it.
sclState sclDialogStatement(sclTask& task, sclState) {
    sclReference resultVariable;
    uint32_t check = 0;
    bool hasCheck = false;
    sclKeyword* end = task.readStatementEnd();
    // No statement end straight away means a result variable follows.
    const bool hasResult = end == nullptr;
    if (hasResult) {
        end = task.parseVariableArgument(resultVariable, sclValue::NUMBER, sclArgumentEnd::either);
        hasCheck = end == task.words().comma;
        if (hasCheck) end = task.parseLineNumber(check, false);
    }
    sclDialogs& dialogs = dialogsOf(task);
    // Takes the built dialog and leaves building empty, so statements run by the check subroutine
    // build a separate dialog.
    dialogUnderWay shown = std::exchange(dialogs.building, {});
    // shown lives on this frame; checking points at it only while the check runs.
    const std::optional<int32_t> result = showUntilClosed(task, shown, hasCheck ? &check : nullptr);
    // No result means the program ends, with nothing stored in the result variable.
    if (!result) return sclState::ended;
    // Without a result variable, cancelling ends the program; with one, the result is stored and
    // the program goes on.
    if (!hasResult) return *result == gdialogCancelled ? sclState::ended : task.endOf(end);
    sclValue value;
    value.setNumber(*result);
    resultVariable.set(task, std::move(value));
    return task.endOf(end);
}

sclState sclDlgerrorStatement(sclTask& task, sclState) {
    // Allowed only inside a check subroutine, which checkScope flags.
    if (!task.isInDialogCheck()) task.failAt(sclErr::dlgerrorOutsideDialogCheck, task.wordPosition());
    const uint32_t variablePosition = task.readPosition();
    sclReference variable;
    // Any base type is accepted, since the variable is matched against the bound references rather
    // than read.
    sclKeyword* end = task.parseVariableArgument(variable, sclValue::baseTypes, sclArgumentEnd::last);
    dialogUnderWay& dialog = *dialogsOf(task).checking;
    for (const boundVariable& entry : dialog.bound) {
        // The first binding that matches marks its control, so a variable bound twice marks the
        // earlier control.
        if (entry.variable == variable) {
            dialog.wrong = entry.control;
            return task.endOf(end);
        }
    }
    // A variable not bound in the checked dialog is an error at the variable's position.
    task.failAt(sclErr::dlgerrorVariableNotInDialog, variablePosition);
}

}  // namespace korval
