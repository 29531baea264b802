// gconsoleOperator: messages on a stream, declining answers.
#include "platform/consoleOperator.h"

namespace korval {

gmessageAnswer gconsoleOperator::messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon) {
    std::fprintf(out_, "%.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(out_);
    switch (buttons) {
        case gmessageButtons::Ok: return gmessageAnswer::Ok;
        case gmessageButtons::YesNo: return gmessageAnswer::No;
        case gmessageButtons::OkCancel:
        case gmessageButtons::RetryCancel:
        case gmessageButtons::YesNoCancel: return gmessageAnswer::Cancel;
    }
    return gmessageAnswer::Cancel;
}

}  // namespace korval
