// Evaluation of print lists onto a text, in both forms.
#include "scl/sclPrintList.h"

#include "scl/sclRegionalSettings.h"
#include "scl/sclTask.h"
#include "scl/sclTextFromNumbers.h"

namespace korval {

namespace {

// String-table texts 59025 and 59026.
constexpr std::string_view trueText = "vrai";
constexpr std::string_view falseText = "faux";

// The longest shortest form of a number: sign, 11 digits, point, "e-308".
constexpr uint64_t longestNumberText = 24;

// True only when every byte lies from blank to "~"; an empty text passes. Bytes above 127 fail
// whether char is signed (they compare below blank) or unsigned (they compare above "~").
bool printable(const gstr& text) {
    for (const char c : text.view()) {
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

}  // namespace

void sclAppendPrintValue(sclTask& task, gstr& text, const sclValue& value) {
    if (value.isString()) {
        task.checkStringLength(uint64_t(text.length()) + value.string().length());
        text.append(value.string().view());
    } else if (value.isNumber()) {
        // The room is checked for the longest possible number text before that text is built, so
        // an overlong result fails before anything is appended.
        task.checkStringLength(uint64_t(text.length()) + longestNumberText);
        text.append(sclNumberText(value.number(), sclRegionalSettings::user().decimalPoint).view());
    } else {
        // "vrai" and "faux" have the same length, so checking against one covers either.
        task.checkStringLength(uint64_t(text.length()) + trueText.size());
        text.append(value.boolean() ? trueText : falseText);
    }
}

sclPrintListEnd sclParsePrintList(sclTask& task, gstr& text, sclCommaWrites comma) {
    const sclSpecialWords& words = task.words();
    // Starts with the first word and both flags false, so a list that is empty from the start
    // returns with afterSeparator and itemsWritten both false.
    sclPrintListEnd end{task.parseKeyword(true), false, false};
    while (!end.word->isStatementEnd()) {
        sclValue value;
        const uint32_t item = task.wordPosition();
        end.word = end.word->parseExpression(task, value, sclLevel::full);
        // The item's position is taken before evaluation, so error 115 points at the start of the
        // offending expression, not at the word after it.
        if (comma == sclCommaWrites::blank && value.isString() && !printable(value.string())) {
            task.failAt(sclErr::nonPrintableCharacters, item);
        }
        sclAppendPrintValue(task, text, value);
        end.itemsWritten = true;
        end.afterSeparator = false;
        if (end.word == words.comma) {
            task.checkStringLength(uint64_t(text.length()) + 1);
            text.append(comma == sclCommaWrites::tab ? '\t' : ' ');
        } else if (end.word != words.semicolon) {
            // The state endOf returns is dropped here; the fresh form takes it again from the
            // closing word.
            task.endOf(end.word);
            break;
        }
        end.word = task.parseKeyword(true);
        // Set only once a separator has been consumed, so "a;" ends with afterSeparator true, "a;
        // b" with false.
        end.afterSeparator = true;
    }
    return end;
}

sclPrintListText sclParseFreshPrintList(sclTask& task, sclFreshListEnd ending, sclCommaWrites comma) {
    sclPrintListText list{gstr(""), sclState::inside};
    const sclPrintListEnd end = sclParsePrintList(task, list.text, comma);
    if (end.afterSeparator && ending == sclFreshListEnd::separatorRefused) {
        task.fail(sclErr::badExpressionListTermination);
    }
    // An empty list also gets the line feed, since afterSeparator is then false.
    if (!end.afterSeparator && ending == sclFreshListEnd::lineFeedUnlessSeparator) list.text.append('\n');
    list.end = end.word->getStatementEnd();
    return list;
}

}  // namespace korval
