// Pictures of the dialogs the tests drive, for review.
#include "dialogScreenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace korval::test {

// A non-empty KORVAL_SCREENSHOTS picks the folder, otherwise KORVAL_SCREENSHOT_DIR is used. mkpath
// creates any missing parents. A folder that cannot be made, or a failed save, returns an empty
// string.
QString saveDialogScreenshot(QWidget& widget, const QString& name) {
    const char* chosen = std::getenv("KORVAL_SCREENSHOTS");
    const QString folder = chosen && *chosen ? QString::fromLocal8Bit(chosen) : QStringLiteral(KORVAL_SCREENSHOT_DIR);
    if (!QDir().mkpath(folder)) return {};
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(file) ? file : QString();
}

}  // namespace korval::test
