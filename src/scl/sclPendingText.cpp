// The pending text of a task's console statements.
#include "scl/sclPendingText.h"

#include <utility>

namespace korval {

void sclPendingText::beginList() {
    // After a completed line, its pending line feed is written first; lineFeedAdded_ lets
    // complete() recognise text that is only that feed.
    lineFeedAdded_ = !open_;
    if (lineFeedAdded_) text_.append('\n');
}

std::optional<gstr> sclPendingText::complete(ListEnd end, bool itemsPrinted) {
    endList(end);
    // A list ending in a separator leaves the text for the next statement.
    if (open_) return std::nullopt;
    gstr taken = std::exchange(text_, gstr(""));
    const bool onlyClosedALine = !itemsPrinted && (taken.isEmpty() || (lineFeedAdded_ && taken == "\n"));
    if (onlyClosedALine) return std::nullopt;
    return taken;
}

gstr sclPendingText::takeQuestion() { return std::exchange(text_, gstr("")); }

}  // namespace korval
