// Test support: answers the message boxes shown while it lives, keeping their
// texts. A timer does it: a message box runs an event loop of its own.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace korval::test {

struct messageAnswerer {
    messageAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer.start(10);
    }
    // The next text shown, waiting for it; empty when none came.
    QString next() {
        if (!QTest::qWaitFor([&] { return !texts.empty(); }, 3000)) return QString();
        return texts.takeFirst();
    }
    QTimer timer;
    QStringList texts;
};

}  // namespace korval::test
