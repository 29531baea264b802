// gregisterObserver: what a register's changes reach beyond the register and its
// own displays: the station's alarm counters, the new-alarm flag and sound, program
// starts, the register-state messages to remote computers and the processing queue.
// The station holds one; until the running system attaches its own, nothing is
// counted, started or sent, and posted jobs run at once on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>

namespace korval {

class gregister;
class gprogram;

// The two predicates the station's alarm counters follow.
struct gregisterPredicates {
    bool abnormalShown = false;
    bool unacknowledgedAlarm = false;

    bool operator==(const gregisterPredicates&) const = default;
};

class gregisterObserver {
public:
    virtual ~gregisterObserver() = default;

    // A counted alarm register's predicates changed: the station alarm counters and,
    // through them, the grand summaries follow.
    virtual void alarmCountsChanged(const gregister& changed, gregisterPredicates before, gregisterPredicates after) {
        (void)changed, (void)before, (void)after;
    }
    // An alarm register went abnormal: the new-alarm flag, and the sound when enabled.
    virtual void newAlarm(gregister& raised) { (void)raised; }
    // Starts program as a task bound to the register, when programs may run.
    virtual void startProgram(gprogram& program, gregister& boundTo) { (void)program, (void)boundTo; }
    // The register's state changed in a way that opcode carries: every connected
    // remote computer gets gregister::transmitState for it, written at its version.
    virtual void stateChanged(gregister& changed, uint8_t opcode) { (void)changed, (void)opcode; }
    // Runs job on the processing queue, where register state is changed.
    virtual void post(std::function<void()> job) { job(); }
};

}  // namespace korval
