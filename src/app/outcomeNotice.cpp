// The timer that waits for an operation's answer and shows its refusal.
#include "app/outcomeNotice.h"

#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <memory>

#include "app/screenView.h"

namespace korval {

namespace {

constexpr int outcomePollMs = 20;

}  // namespace

void noticeOutcome(QWidget* parent, goperatorOperations::outcome outcome, const QString& registerName) {
    auto* poll = new QTimer(parent);
    auto pending = std::make_shared<goperatorOperations::outcome>(std::move(outcome));
    QObject::connect(poll, &QTimer::timeout, parent, [parent, poll, pending, registerName] {
        if (pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        poll->deleteLater();
        const QString text = refusalText(pending->get(), registerName);
        if (!text.isEmpty()) QMessageBox::warning(parent, QStringLiteral("K.O.R.V.A.L."), text);
    });
    poll->start(outcomePollMs);
}

}  // namespace korval
