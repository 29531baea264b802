// The dialog statements: controls added in order to the dialog under construction
// (the task's sclDialogState), and DIALOG, which hands it to the environment as a
// gdialogForm, stores the operator's entries back into the bound variables, and
// runs the check subroutine, where DLGERROR sends the dialog back to the operator.
//
// Argument lists ([ ] optional; v a variable the control is bound to):
//   DLGTITLE title$            DLGTEXT list (no final separator)    DLGLINE
//   BUTTON label$              BUTTON0 label$                       CANCELBTN [label$]
//   CHKBOX v%, label$
//   NUMEDIT label$, v [, text$] [, limit]
//   STREDIT, STREDIT0, PWDEDIT, PWDEDIT0 label$, v$ [, text$] [, limit]
//   INTEDIT label$, v [, text$] [, lower, upper [, width]]
//   LIST, LIST0, SLIST, SLIST0, MENU, MENU0, RDGRP, RDGRP0 label$, v
//   LITEM, MITEM, RDBTN text$ (right after their list, menu or group, or its items)
//   DIALOG [v [, line]]        DLGERROR v
// text$ is shown after an edit field (a unit, a hint); limit, when whole and above
// 0, is the most bytes a text may hold (for NUMEDIT, the characters typed).
//
// The "0" variants pass another control kind (gdialogControlKind): BUTTON0 closes
// the dialog with its number as the result but takes no values and runs no check
// (a "back" or "skip" button); STREDIT0, PWDEDIT0, LIST0, SLIST0, MENU0 and RDGRP0
// may be left empty (no text, no item: position 0), while the plain kinds need a
// text or a chosen item before a confirming button closes the dialog.
#pragma once

#include "platform/dialogForm.h"
#include "scl/sclKeyword.h"

namespace korval {

sclState sclDlgtitleStatement(sclTask& task, sclState state);
sclState sclDlgtextStatement(sclTask& task, sclState state);
sclState sclDlglineStatement(sclTask& task, sclState state);
sclState sclCancelbtnStatement(sclTask& task, sclState state);
sclState sclChkboxStatement(sclTask& task, sclState state);
sclState sclIntEditStatement(sclTask& task, sclState state);
sclState sclDialogStatement(sclTask& task, sclState state);
sclState sclDlgerrorStatement(sclTask& task, sclState state);

sclState sclButtonOf(sclTask& task, gdialogControlKind kind);
sclState sclTextEditOf(sclTask& task, gdialogControlKind kind);
sclState sclChoiceOf(sclTask& task, gdialogControlKind kind);
// LITEM, MITEM, RDBTN: an item of the choice just added, which must be of their
// family (else 107, 108, 109).
enum class sclChoiceFamily { list, menu, radioGroup };
sclState sclChoiceItemOf(sclTask& task, sclChoiceFamily family);

template <gdialogControlKind kind>
sclState sclButtonStatement(sclTask& task, sclState) {
    return sclButtonOf(task, kind);
}
// NUMEDIT and the string edits.
template <gdialogControlKind kind>
sclState sclTextEditStatement(sclTask& task, sclState) {
    return sclTextEditOf(task, kind);
}
template <gdialogControlKind kind>
sclState sclChoiceStatement(sclTask& task, sclState) {
    return sclChoiceOf(task, kind);
}
template <sclChoiceFamily family>
sclState sclChoiceItemStatement(sclTask& task, sclState) {
    return sclChoiceItemOf(task, family);
}

}  // namespace korval
