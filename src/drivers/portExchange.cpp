// gexchange: its completion and the wait for it, the texts of failed exchanges,
// and the port runner's side: queueing exchanges and running them on its thread.
#include "drivers/portExchange.h"

#include <chrono>

#include "drivers/captureSink.h"
#include "drivers/driver.h"
#include "drivers/portRunner.h"

namespace korval {

namespace {

// How often a waiting program asks whether it must give up.
constexpr std::chrono::milliseconds cutShortPeriod{20};

}  // namespace

std::string exchangeErrorText(gtransactionStatus status) {
    switch (status) {
        case gtransactionStatus::disabled:
        case gtransactionStatus::skipped: return "Commande désactivée";
        case gtransactionStatus::portClosed: return "Port fermé";
        case gtransactionStatus::timedOut:
        case gtransactionStatus::timeoutTolerated: return std::string(captureText::timedOut);
        case gtransactionStatus::errorResponse: return std::string(captureText::errorResponse);
        case gtransactionStatus::sent:
        case gtransactionStatus::validResponse: return {};
    }
    return {};
}

void gexchange::complete(gtransactionStatus status, std::string received) {
    result_.status = status;
    result_.received = std::move(received);
    result_.error = exchangeErrorText(status);
    done_.set();
}

bool gexchange::waitUnless(const std::function<bool()>& cutShort) const {
    while (!done_.waitFor(cutShortPeriod)) {
        if (cutShort()) return false;
    }
    return true;
}

// The port's side: queueing, running on the port's thread, failing what is left.

std::shared_ptr<gexchange> gportRunner::exchange(gexchangeRequest request) {
    auto queued = std::make_shared<gexchange>(std::move(request));
    bool closed = exchanges_.withLocked([&](exchangeQueue& queue) {
        if (!queue.closed) queue.waiting.push_back(queued);
        return queue.closed;
    });
    if (closed) {
        queued->complete(gtransactionStatus::portClosed, {});
    } else {
        wake();
    }
    return queued;
}

void gportRunner::runExchanges() {
    for (;;) {
        std::shared_ptr<gexchange> next = exchanges_.withLocked([](exchangeQueue& queue) {
            std::shared_ptr<gexchange> first;
            if (!queue.waiting.empty()) {
                first = std::move(queue.waiting.front());
                queue.waiting.pop_front();
            }
            return first;
        });
        if (!next) return;
        runExchange(*next);
        setState(idleState());
    }
}

// A request of a driver, or bytes awaiting a response of one, is a transaction of
// that driver like a poll; bytes alone are only written. A closed line fails at once.
void gportRunner::runExchange(gexchange& exchange) {
    const gexchangeRequest& request = exchange.request();
    gdriverRecord* record = request.driver ? recordOf(*request.driver) : nullptr;
    if (!line_.isOpen()) return exchange.complete(gtransactionStatus::portClosed, {});
    received_.clear();  // a request that expects nothing receives nothing
    if (request.command && record) {
        gtransactionStatus status = executeTransaction(*record, *request.command, request.caller);
        return exchange.complete(status, received_);
    }
    if (request.response && record) {
        gdriverCommand built{{}, gstr(request.bytes), gcommandKind::command, request.response->name(),
                             request.response};
        gtransactionStatus status = executeTransaction(*record, built, request.caller);
        return exchange.complete(status, received_);
    }
    exchange.complete(sendBytes(request.bytes, request.caller), {});
}

gtransactionStatus gportRunner::sendBytes(std::string_view bytes, std::string_view caller) {
    if (!transmit(bytes, {{}, {}, caller, false, false})) return gtransactionStatus::portClosed;
    setNextDelay(0);
    return gtransactionStatus::sent;
}

void gportRunner::failExchanges() {
    std::deque<std::shared_ptr<gexchange>> left = exchanges_.withLocked([](exchangeQueue& queue) {
        queue.closed = true;
        return std::move(queue.waiting);
    });
    for (const auto& exchange : left) exchange->complete(gtransactionStatus::portClosed, {});
}

}  // namespace korval
