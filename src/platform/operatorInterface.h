// goperatorInterface: how the core asks the operator something or shows progress.
// The core never shows anything itself: the desktop application answers with
// dialogs, the headless service and the command-line tools with the log and the
// console, and tests with scripted answers.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/dialogForm.h"

namespace korval {

enum class gmessageButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class gmessageAnswer { Ok, Cancel, Retry, Yes, No };
enum class gmessageIcon { Information, Warning, Error, Question };

class goperatorInterface {
public:
    virtual ~goperatorInterface() = default;
    // Shows text with the buttons and returns the operator's answer. Implementations
    // that cannot ask answer as if the operator declined (Cancel, No, Ok).
    virtual gmessageAnswer messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon icon) = 0;
    // Shows a dialog that a program built and waits until the operator closes it.
    // The operator's entries are written into the controls' values; the answer is
    // the form's result (gdialogForm). Shown again with wrongControl set when a
    // check refused the values. Implementations that cannot show it decline: result
    // 0, values untouched.
    virtual int32_t showDialog(gdialogForm& /*form*/) { return gdialogCancelled; }
    // Progress of a long operation such as loading a station file, in bytes.
    virtual void progressStart(int64_t /*total*/) {}
    virtual void progressStep(int64_t /*done*/) {}
};

}  // namespace korval
