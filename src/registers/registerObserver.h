// gregisterObserver: what a register's changes reach beyond the station model: the
// main window (new alarms, alarm totals passing between 0 and non-zero), program
// starts, the register-state messages to remote computers and the processing queue.
// The station holds one; until the running system attaches its own, nothing is
// shown, started or sent, and posted jobs run at once on the caller's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "foundation/gstr.h"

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

// What a data processor left in its result variables; an absent value means the
// program gave none of that type.
struct gprocessorResult {
    std::optional<double> number;  // RESULT
    std::optional<uint32_t> whole; // RESULT, when it is a whole number from 0 to 4294967295
    std::optional<gstr> text;      // RESULT$
    std::optional<bool> flag;      // RESULT%
    bool failed = false;           // a script error ended the program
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
    // Runs program as the data processor of a field of boundTo's source, on the
    // processing queue. A script error is reported only when reportFailure is set
    // (the source reports a steady failure once). Nothing runs by default.
    virtual gprocessorResult processField(gprogram& program, gregister& boundTo, std::string_view field,
                                          bool reportFailure) {
        (void)program, (void)boundTo, (void)field, (void)reportFailure;
        return {};
    }
    // The register's state changed in a way that opcode carries: every connected
    // remote computer gets gregister::transmitState for it, written at its version.
    virtual void stateChanged(gregister& changed, uint8_t opcode) { (void)changed, (void)opcode; }
    // Runs job on the processing queue, where register state is changed.
    virtual void post(std::function<void()> job) { job(); }
};

}  // namespace korval
