// CScriptDialog: the dialog a program built with DLGTITLE ... DIALOG, laid out from
// its gdialogForm in declaration order, one row per control (consecutive buttons
// share a row), with the operator's entries taken back into a copy of the form.
#pragma once

#include <QDialog>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/dialogForm.h"

namespace korval {

class CScriptDialog final : public QDialog {
    Q_OBJECT
public:
    // A dialog without any button gets one confirming "OK" button (number 1).
    explicit CScriptDialog(const gdialogForm& form, QWidget* parent = nullptr);

    // The form with the operator's entries once a confirming button was pressed;
    // the values it was shown with otherwise.
    const gdialogForm& form() const { return form_; }
    // Shows the values of form (a form of the same controls, as the program's check
    // left them), enabled again, with the focus on its wrongControl.
    void reload(const gdialogForm& form);
    bool sameControls(const gdialogForm& form) const;
    // The widget of a control (the field, box, list, group or button); null for
    // texts and lines. Tests fill the dialog through it.
    QWidget* controlWidget(std::size_t control) const;

signals:
    // A confirming button was pressed and the entries are valid: form() holds them.
    // The dialog stays open and disabled while the program checks them; whoever
    // shows it closes it (done) or gives it back (reload). Cancel buttons, leave
    // buttons and closing the window end it through finished as any dialog.
    void confirmed(int32_t result);

private:
    void buildRows();
    void pressed(std::size_t control);
    // Reads every widget into form_; the first control whose entry cannot be taken.
    std::optional<std::size_t> takeEntries();
    void showValues();
    void focusControl(std::size_t control);

    gdialogForm form_;
    std::vector<QWidget*> widgets_;  // per control
};

}  // namespace korval
