// PRINT, INFO, ERRMSG and PROMPT on the pending text. A completed line keeps its line
// feed pending: the next list writes it first, so each text handed over starts with
// the line feed that ends the line before it, and a new task's first line has none.
#include "scl/sclConsoleOutput.h"

#include "scl/sclPrintList.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

enum class FinalSeparator { allowed, refused };

struct ContinuedList {
    sclPrintListEnd end;
    bool lineFeedWritten;  // the list began by ending the previous line
};

// Steps shared by the four statements: the line feed of a completed line, the list,
// and whether it may end with a separator, which leaves the text open.
ContinuedList continuePrintList(sclTask& task, FinalSeparator separator) {
    gstr& text = task.pendingText();
    const bool lineFeedWritten = !task.isPendingOpen();
    if (lineFeedWritten) text.append('\n');
    const sclPrintListEnd end = sclParsePrintList(task, text, sclCommaWrites::tab);
    if (end.afterSeparator && separator == FinalSeparator::refused) task.fail(sclErr::badExpressionListTermination);
    task.setPendingOpen(end.afterSeparator);
    return {end, lineFeedWritten};
}

// A closed list hands the text over, except where the statement wrote nothing and
// only ended the line before it: that lone line feed is dropped.
sclState printAndClear(sclTask& task, sclPrintKind kind, FinalSeparator separator) {
    const ContinuedList list = continuePrintList(task, separator);
    gstr& text = task.pendingText();
    if (!list.end.afterSeparator) {
        const bool onlyEndedALine = !list.end.itemsWritten && (text.isEmpty() || (list.lineFeedWritten && text == "\n"));
        if (!onlyEndedALine) task.environment().doPrint(kind, text);
        text = gstr("");
    }
    return list.end.word->getStatementEnd();
}

}  // namespace

sclState sclPrintStatement(sclTask& task, sclState) {
    return printAndClear(task, sclPrintKind::print, FinalSeparator::allowed);
}

sclState sclInfoStatement(sclTask& task, sclState) {
    return printAndClear(task, sclPrintKind::information, FinalSeparator::refused);
}

sclState sclErrmsgStatement(sclTask& task, sclState) {
    return printAndClear(task, sclPrintKind::error, FinalSeparator::refused);
}

sclState sclPromptStatement(sclTask& task, sclState) {
    return continuePrintList(task, FinalSeparator::allowed).end.word->getStatementEnd();
}

}  // namespace korval
