// sclPendingText: the text that a task's PRINT, INFO, ERRMSG and PROMPT statements
// build up until it is printed or asked as a question. A completed line keeps its line
// feed pending: the next list writes it first, so a printed text starts with the line
// feed that ends the line before it.
#pragma once

#include <optional>

#include "foundation/gstr.h"

namespace korval {

class sclPendingText {
public:
    enum class ListEnd { separator, closed };  // did the print list end with "," or ";"?

    // Before a continuing print list is evaluated onto text().
    void beginList();
    gstr& text() { return text_; }
    bool isOpen() const { return open_; }

    // PROMPT: the list only adds to the text.
    void endList(ListEnd end) { open_ = end == ListEnd::separator; }
    // PRINT, INFO, ERRMSG after their list. A list that ends with a separator keeps the
    // text and answers nothing; otherwise the text is taken to be printed, except when
    // the statement printed no item and so only closed the line before it.
    std::optional<gstr> complete(ListEnd end, bool itemsPrinted);
    // INPUT, ASK, CONFIRM: the question, taken and emptied.
    gstr takeQuestion();

private:
    gstr text_{""};
    bool open_ = true;  // a new task starts on an open, empty line
    bool lineFeedAdded_ = false;
};

}  // namespace korval
