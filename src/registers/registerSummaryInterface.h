// gregisterSummaryInterface: a summary that a register belongs to, as the register
// sees it. A member tells each of its summaries (the last joined first) its new
// condition, and when it stops or starts being counted among the unmasked members.
#pragma once

#include "registers/registerCondition.h"

namespace korval {

class gregister;

class gregisterSummaryInterface {
public:
    virtual ~gregisterSummaryInterface() = default;
    // Re-evaluates the summary after member changed; condition is the member's new
    // condition (normal for a change of availability alone).
    virtual void summaryUpdate(gregister& member, gcondition condition) = 0;
    // A member became masked or in error, or came back from it.
    virtual void removeUnmaskedRegister() = 0;
    virtual void addUnmaskedRegister() = 0;
};

}  // namespace korval
