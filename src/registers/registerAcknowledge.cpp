// gregister: acknowledgement of its alarm by the operator, a script, the uplink or
// the grand summary that follows the station's totals.
#include "registers/register.h"
#include "registers/registerMessages.h"

namespace korval {

bool gregister::acknowledge() {
    if (!unacknowledgedAlarm()) return false;
    const gregisterPredicates before = predicates();
    acknowledged_ = true;
    writeLog(geventKind::acknowledged, acknowledgeMessage());
    if (latchState_ == glatchState::latched) {
        latchState_ = glatchState::armed;
        // A latch whose condition went back to normal leaves nothing to acknowledge.
        if (condition_ == gcondition::normal) acknowledged_ = false;
    }
    // Normal again, or acknowledged while still abnormal: either way a summary keeps
    // showing an alarm only while another of its members is abnormal.
    tellSummaries(gcondition::normal);
    countChange(before);
    notifyState(opStatus);
    refreshIndicators();
    startControl(controlEvent::acknowledge);
    return true;
}

}  // namespace korval
