// whenReady: runs a step once a future from another thread is ready, on the
// user-interface thread and without blocking it (a timer polls the future), so
// that the window keeps answering the questions the other thread may ask meanwhile.
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <future>
#include <memory>
#include <utility>

namespace korval {

inline constexpr int futurePollMs = 20;

// then(result) runs on owner's thread; nothing runs when owner goes first.
template <class Result, class Then>
void whenReady(QObject& owner, std::future<Result> future, Then then) {
    auto* poll = new QTimer(&owner);
    auto pending = std::make_shared<std::future<Result>>(std::move(future));
    QObject::connect(poll, &QTimer::timeout, &owner, [poll, pending, then = std::move(then)]() mutable {
        if (pending->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        poll->deleteLater();
        then(pending->get());
    });
    poll->start(futurePollMs);
}

}  // namespace korval
