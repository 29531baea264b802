// The timer that looks for an operation's answer.
#include "app/operationAnswer.h"

#include <QTimer>
#include <chrono>
#include <memory>

namespace korval {

namespace {
constexpr int answerPollMs = 20;
}

void whenAnswered(QObject* owner, goperatorOperations::outcome outcome, std::function<void(goperationOutcome)> then) {
    // The timer is a child of owner, so it dies with owner and never fires afterwards; that is how
    // then is skipped when owner goes first.
    auto* poll = new QTimer(owner);
    auto pending = std::make_shared<goperatorOperations::outcome>(std::move(outcome));
    QObject::connect(poll, &QTimer::timeout, owner, [poll, pending, then = std::move(then)] {
        // A zero wait only checks readiness, so the window's thread never blocks here.
        if (pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        // The timer is stopped before the outcome is taken, so it is taken and handed on only
        // once.
        poll->stop();
        poll->deleteLater();
        then(pending->get());
    });
    poll->start(answerPollMs);
}

}  // namespace korval
