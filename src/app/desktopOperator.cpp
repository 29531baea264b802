// Message boxes for the core, asked on the user-interface thread.
#include "app/desktopOperator.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace korval {

namespace {

// A value outside the listed cases falls back to OK alone.
QMessageBox::StandardButtons standardButtons(gmessageButtons buttons) {
    switch (buttons) {
    case gmessageButtons::Ok: return QMessageBox::Ok;
    case gmessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case gmessageButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case gmessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case gmessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(gmessageIcon icon) {
    switch (icon) {
    case gmessageIcon::Information: return QMessageBox::Information;
    case gmessageIcon::Warning: return QMessageBox::Warning;
    case gmessageIcon::Error: return QMessageBox::Critical;
    case gmessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Any exec result other than OK, Retry, Yes or No counts as Cancel.
gmessageAnswer answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok: return gmessageAnswer::Ok;
    case QMessageBox::Retry: return gmessageAnswer::Retry;
    case QMessageBox::Yes: return gmessageAnswer::Yes;
    case QMessageBox::No: return gmessageAnswer::No;
    default: return gmessageAnswer::Cancel;
    }
}

}  // namespace

gmessageAnswer gdesktopOperator::messageBox(std::string_view text, gmessageButtons buttons, gmessageIcon icon) {
    // The text is read as UTF-8 of exactly the view's length and need not end with a null.
    const QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QCoreApplication* application = QCoreApplication::instance();
    // With no application there is no one to ask: an OK-only box counts as answered OK, any other
    // as Cancel.
    if (!application) return buttons == gmessageButtons::Ok ? gmessageAnswer::Ok : gmessageAnswer::Cancel;
    // On the user-interface thread the box is shown directly; a blocking queued call from that
    // thread would deadlock.
    if (QThread::currentThread() == application->thread()) return askHere(shown, buttons, icon);
    gmessageAnswer answer = gmessageAnswer::Cancel;
    // The lambda runs on the application's thread while this thread waits until it has returned,
    // so answer and shown may be captured by reference.
    QMetaObject::invokeMethod(
        application, [&] { answer = askHere(shown, buttons, icon); }, Qt::BlockingQueuedConnection);
    return answer;
}

gmessageAnswer gdesktopOperator::askHere(const QString& text, gmessageButtons buttons, gmessageIcon icon) {
    // parent_ is a QPointer, so a window destroyed since setParent gives null and the box shows
    // without an owner.
    QMessageBox box(standardIcon(icon), QStringLiteral("K.O.R.V.A.L."), text, standardButtons(buttons),
                    parent_.data());
    return answerOf(box.exec());
}

}  // namespace korval
