// Print lists: expressions separated by "," or ";" whose values are written one after
// the other as text: a string as it stands, a number in its shortest form with the
// regional decimal separator, a boolean as "vrai" or "faux". "," also writes a TAB
// (a blank in the strict lists of the uplink replies), ";" nothing.
#pragma once

#include "foundation/gstr.h"
#include "scl/sclKeyword.h"

namespace korval {

// blank: the strict lists of the uplink replies, which also refuse a string holding
// a byte outside blank to "~" (error 115 at that item).
enum class sclCommaWrites { tab, blank };

struct sclPrintListEnd {
    sclKeyword* word;     // the statement end that closed the list
    bool afterSeparator;  // the list ended with "," or ";"
    bool itemsWritten;    // at least one expression stood in the list
};

// Evaluates the list that starts at the next word onto text. Any word other than
// a separator or a statement end after an item is reported by that word.
sclPrintListEnd sclParsePrintList(sclTask& task, gstr& text, sclCommaWrites comma);
void sclAppendPrintValue(sclTask& task, gstr& text, const sclValue& value);

// The form that builds a fresh text (PRINT#, LOG and the FILELOG family, RTSSEND,
// RTSERROR, SABUSREPLY, SABUSERROR): PRINT# ends the text with a line feed unless
// the list ends with a separator; the others refuse a final separator (error 3).
enum class sclFreshListEnd { lineFeedUnlessSeparator, separatorRefused };
struct sclPrintListText {
    gstr text;
    sclState end;  // the statement end's state, for the statement to return
};
sclPrintListText sclParseFreshPrintList(sclTask& task, sclFreshListEnd ending, sclCommaWrites comma);

}  // namespace korval
