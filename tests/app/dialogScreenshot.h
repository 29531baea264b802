// Test support: pictures of the dialogs the tests drive, written for people to
// review (never compared), into KORVAL_SCREENSHOTS or the build's screenshots folder.
#pragma once

#include <QString>

class QWidget;

namespace korval::test {

// Saves the widget as it is drawn now under NAME.png; returns the file written,
// or an empty string when it could not be written (a test never fails for it).
QString saveDialogScreenshot(QWidget& widget, const QString& name);

}  // namespace korval::test
