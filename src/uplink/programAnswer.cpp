// The answer of a RERoz request task, handed from its thread to the line's.
#include "uplink/programAnswer.h"

#include <string>

#include "platform/eventSink.h"
#include "scl/sclThreadTask.h"

namespace korval {

// Returns through answered_ so the line's thread, blocked in wait, takes the reply and writes it.
void guplinkProgramAnswer::answer(guplinkReply reply) {
    {
        std::lock_guard lock(mutex_);
        // Only the first answer is kept: a later reply, error or end returns here and leaves the
        // stored reply as it was.
        if (reply_) return;
        reply_ = std::move(reply);
    }
    // Notified after the lock is released, so the woken waiter can take the mutex at once.
    answered_.notify_all();
}

void guplinkProgramAnswer::reply(sclBusAnswer kind, const gstr& data) {
    answer({kind == sclBusAnswer::reply ? greplyKind::ack : greplyKind::nak, std::string(data.view())});
}

void guplinkProgramAnswer::stoppedOnError(const sclTask& task, const sclError& error) {
    events_.logEvent(geventKind::plain, sclErrorReportText(task, error).view());
    answer({greplyKind::nak, programErrorText(task.lineOf(error.position), sclErrorText(error.number))});
}

void guplinkProgramAnswer::ended() { answer({greplyKind::nak, std::string(rerozText::noHandler)}); }

std::optional<guplinkReply> guplinkProgramAnswer::wait(const std::function<bool()>& stopping) {
    std::unique_lock lock(mutex_);
    // wait_for returns false only after checkPeriod passes with no reply; each such timeout asks
    // stopping(), so a closing line gives up within about 100 ms.
    while (!answered_.wait_for(lock, checkPeriod, [&] { return reply_.has_value(); })) {
        if (stopping()) return std::nullopt;
    }
    return reply_;
}

}  // namespace korval
