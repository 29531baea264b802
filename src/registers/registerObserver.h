// gregisterObserver: what a register's changes reach beyond the station model: the
// main window (new alarms, alarm totals passing between 0 and non-zero), program
// starts, the register-state messages to remote computers and the processing queue.
// The station holds one; until the running system attaches its own, nothing is
// shown, started or sent, and posted jobs run at once on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>

namespace korval {

class gregister;
class gprogram;
struct galarmCounts;

// The two predicates the station's alarm counters follow.
struct gregisterPredicates {
    bool abnormalShown = false;
    bool unacknowledgedAlarm = false;

    bool operator==(const gregisterPredicates&) const = default;
};

class gregisterObserver {
public:
    virtual ~gregisterObserver() = default;

    // An alarm register went abnormal (the station's new-alarm flag is set): the main
    // window sounds the alarm and comes forward when alarm notification is enabled.
    virtual void newAlarm(gregister& raised) { (void)raised; }
    // The station's abnormal or unacknowledged count passed between 0 and non-zero
    // (galarmCounters); now is the totals after the change. Called on the thread that
    // changed the register: the window updates it causes are posted.
    virtual void alarmCountsPassed(const galarmCounts& now) { (void)now; }
    // Starts program as a task bound to the register, when programs may run.
    virtual void startProgram(gprogram& program, gregister& boundTo) { (void)program, (void)boundTo; }
    // The register's state changed in a way that opcode carries: every connected
    // remote computer gets gregister::transmitState for it, written at its version.
    virtual void stateChanged(gregister& changed, uint8_t opcode) { (void)changed, (void)opcode; }
    // Runs job on the processing queue, where register state is changed.
    virtual void post(std::function<void()> job) { job(); }
};

}  // namespace korval
