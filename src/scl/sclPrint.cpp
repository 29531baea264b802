// PRINT: the print list onto the pending text, handed to the console when the list
// does not end with a separator. A string is appended as it stands, a number in
// its shortest form with the regional decimal separator, a boolean as "vrai" or
// "faux"; "," appends a TAB and ";" nothing.
#include "scl/sclPrint.h"

#include "scl/sclTask.h"

namespace korval {

namespace {

void appendValue(sclTask& task, gstr& text, const sclValue& value) {
    static const gnumFormat decimal(10, gnumFormat::regionalPoint);
    if (value.isString()) {
        task.checkStringLength(uint64_t(text.length()) + value.string().length());
        text.append(value.string().view());
    } else if (value.isNumber()) {
        task.checkStringLength(uint64_t(text.length()) + 32);
        decimal.appendToStringExp(text, value.number());
    } else {
        text.append(value.boolean() ? "vrai" : "faux");
    }
}

}  // namespace

sclState sclPrint(sclTask& task, sclState) {
    gstr& text = task.pendingText();
    if (!task.isPendingOpen()) text.append('\n');
    sclKeyword* word = task.parseKeyword(true);
    bool endsWithSeparator = false;
    while (!word->isStatementEnd()) {
        sclValue value;
        word = word->parseExpression(task, value, sclLevel::full);
        appendValue(task, text, value);
        if (word == task.words().comma) {
            text.append('\t');
        } else if (word != task.words().semicolon) {
            break;
        }
        word = task.parseKeyword(true);
        endsWithSeparator = word->isStatementEnd();
    }
    const sclState end = task.endOf(word);
    task.setPendingOpen(endsWithSeparator);
    if (!endsWithSeparator) {
        task.doPrint(sclPrintKind::print, text);
        text.clear();
    }
    return end;
}

}  // namespace korval
