// The console, dialog, file and log statements by name. Entries without a
// handler are statements not carried out yet (error 30 when run);
// sclStatementTable.h says how a statement is added.
#include "scl/sclStatementTable.h"
#include "scl/sclConsoleOutput.h"
#include "scl/sclConsoleQuestions.h"
#include "scl/sclDialogStatements.h"
#include "scl/sclFileStatements.h"
#include "scl/sclLogStatements.h"

namespace korval {

namespace {

// Each entry pairs a statement name with the function that carries it out. Template handlers are
// instantiated once per entry, so one function body serves several names that differ only in a
// compile-time argument. BUTTON and BUTTON0 differ in the control kind, and so do LIST and LIST0,
// MENU and MENU0, and STREDIT and STREDIT0. LITEM, MITEM and RDBTN share one item handler that is
// picked by family. The LOG and FILELOG groups differ in the event colour and in the log mode
// (normal versus notShown). INPUT# and PRINT# are separate names with file handlers of their own,
// apart from the console INPUT and PRINT above.
const sclStatementEntry statements[] = {
    // Console
    {"ASK", sclAskStatement},
    {"CONFIRM", sclConfirmStatement},
    {"ERRMSG", sclErrmsgStatement},
    {"INFO", sclInfoStatement},
    {"INPUT", sclInputStatement},
    {"PRINT", sclPrintStatement},
    {"PROMPT", sclPromptStatement},
    // Dialogs
    {"BUTTON", sclButtonStatement<gdialogControlKind::button>},
    {"BUTTON0", sclButtonStatement<gdialogControlKind::leaveButton>},
    {"CANCELBTN", sclCancelbtnStatement},
    {"CHKBOX", sclChkboxStatement},
    {"DIALOG", sclDialogStatement},
    {"DLGERROR", sclDlgerrorStatement},
    {"DLGLINE", sclDlglineStatement},
    {"DLGTEXT", sclDlgtextStatement},
    {"DLGTITLE", sclDlgtitleStatement},
    {"INTEDIT", sclIntEditStatement},
    {"LIST", sclChoiceStatement<gdialogControlKind::list>},
    {"LIST0", sclChoiceStatement<gdialogControlKind::optionalList>},
    {"LITEM", sclChoiceItemStatement<sclChoiceFamily::list>},
    {"MENU", sclChoiceStatement<gdialogControlKind::menu>},
    {"MENU0", sclChoiceStatement<gdialogControlKind::optionalMenu>},
    {"MITEM", sclChoiceItemStatement<sclChoiceFamily::menu>},
    {"NUMEDIT", sclTextEditStatement<gdialogControlKind::numberEdit>},
    {"PWDEDIT", sclTextEditStatement<gdialogControlKind::passwordEdit>},
    {"PWDEDIT0", sclTextEditStatement<gdialogControlKind::optionalPasswordEdit>},
    {"RDBTN", sclChoiceItemStatement<sclChoiceFamily::radioGroup>},
    {"RDGRP", sclChoiceStatement<gdialogControlKind::radioGroup>},
    {"RDGRP0", sclChoiceStatement<gdialogControlKind::optionalRadioGroup>},
    {"SLIST", sclChoiceStatement<gdialogControlKind::sortedList>},
    {"SLIST0", sclChoiceStatement<gdialogControlKind::optionalSortedList>},
    {"STREDIT", sclTextEditStatement<gdialogControlKind::stringEdit>},
    {"STREDIT0", sclTextEditStatement<gdialogControlKind::optionalStringEdit>},
    // Files and log
    {"CLOSE", sclCloseStatement},
    {"FILELOG", sclLogStatement<geventKind::plain, glogMode::notShown>},
    {"FILELOGR", sclLogStatement<geventKind::red, glogMode::notShown>},
    {"FILELOGG", sclLogStatement<geventKind::green, glogMode::notShown>},
    {"FILELOGB", sclLogStatement<geventKind::blue, glogMode::notShown>},
    {"FILELOGC", sclLogStatement<geventKind::cyan, glogMode::notShown>},
    {"FILELOGM", sclLogStatement<geventKind::magenta, glogMode::notShown>},
    {"FILELOGY", sclLogStatement<geventKind::yellow, glogMode::notShown>},
    {"INPUT#", sclInputFileStatement},
    {"LIMITFLEN", sclLimitFlenStatement},
    {"LOG", sclLogStatement<geventKind::plain, glogMode::normal>},
    {"LOGR", sclLogStatement<geventKind::red, glogMode::normal>},
    {"LOGG", sclLogStatement<geventKind::green, glogMode::normal>},
    {"LOGB", sclLogStatement<geventKind::blue, glogMode::normal>},
    {"LOGC", sclLogStatement<geventKind::cyan, glogMode::normal>},
    {"LOGM", sclLogStatement<geventKind::magenta, glogMode::normal>},
    {"LOGY", sclLogStatement<geventKind::yellow, glogMode::normal>},
    {"OPEN", sclOpenStatement},
    {"PRINT#", sclPrintFileStatement},
    {"SETFPOS", sclSetFposStatement},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run. Its length is
// deduced from the initializer, so adding or removing an entry above needs no count changed here.
// The span is of const entries, so callers get a read-only view and cannot alter the table through
// it.
std::span<const sclStatementEntry> sclConsoleStatements() { return statements; }

}  // namespace korval
