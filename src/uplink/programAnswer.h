// guplinkProgramAnswer: the answer a program-defined RERoz command waits for, from
// the RERoz request task that runs its program: SABUSREPLY or SABUSERROR, the
// error that stopped the program, or the end of a program that never answered.
//
// Threads: the task's thread hands the answer in; the line's thread waits for it.
// The first answer counts: the statements refuse a second one, and an error or the
// end after an answer changes nothing.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "scl/sclTriggeredTasks.h"
#include "uplink/replyFrame.h"

namespace korval {

class geventSink;

class guplinkProgramAnswer final : public sclRerozRequester {
public:
    // events: where a script error is logged; it outlives every program.
    explicit guplinkProgramAnswer(geventSink& events) : events_(events) {}

    void reply(sclBusAnswer kind, const gstr& data) override;
    // Logged as message 59027, answered "PRG%04d%s".
    void stoppedOnError(const sclTask& task, const sclError& error) override;
    // Unanswered: "OPC", as for a command without a handler.
    void ended() override;

    // The answer, once there is one; nothing when stopping() held first (asked
    // every checkPeriod): the line is closing and sends nothing.
    std::optional<guplinkReply> wait(const std::function<bool()>& stopping);

    static constexpr std::chrono::milliseconds checkPeriod{100};

private:
    void answer(guplinkReply reply);

    geventSink& events_;
    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<guplinkReply> reply_;  // under mutex_
};

}  // namespace korval
