// gconsoleOperator: messages on a stream, one line each, declining answers.
#include "platform/consoleOperator.h"

namespace korval {

void writeLine(std::FILE* out, std::string_view text) {
    while (text.ends_with('\n') || text.ends_with('\r')) text.remove_suffix(1);
    // %.*s prints exactly size bytes, since a string_view need not end in a null character.
    std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
}

gmessageAnswer gconsoleOperator::messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon) {
    writeLine(out_, text);
    std::fflush(out_);
    // Nobody can answer, so each question returns its declining choice: No for YesNo, Cancel where
    // there is one, Ok when it is the only button.
    switch (buttons) {
        case gmessageButtons::Ok: return gmessageAnswer::Ok;
        case gmessageButtons::YesNo: return gmessageAnswer::No;
        case gmessageButtons::OkCancel:
        case gmessageButtons::RetryCancel:
        case gmessageButtons::YesNoCancel: return gmessageAnswer::Cancel;
    }
    // Reached only for a value outside the listed buttons.
    return gmessageAnswer::Cancel;
}

}  // namespace korval
