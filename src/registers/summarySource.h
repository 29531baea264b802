// gsummarySource: SOURCE SUMMARY of a bistate register, which follows the alarm
// state of its member registers (REGISTER lines): on while a member that is
// available shows an alarm, off when none does, without value when no member is
// available. The members join at the end of the station file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "registers/registerSource.h"
#include "registers/registerSummaryInterface.h"

namespace korval {

class gprogram;
class gregister;

class gsummarySource final : public gregisterSource, public gregisterSummaryInterface {
public:
    explicit gsummarySource(gregister& owner);

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override;
    bool isComplete() const override { return !members_.empty(); }

    // The value is computed from the members, whose changes keep it current even
    // while the summary register is unavailable.
    bool expectsFreshValue() const override { return false; }
    void registerAvailabilityChanged(bool) override {}

    void summaryUpdate(gregister& member, gcondition condition) override;
    void removeUnmaskedRegister() override;
    void addUnmaskedRegister() override;

    const std::vector<gregister*>& members() const { return members_; }
    int32_t unmaskedCount() const { return unmasked_; }
    // The PROGRAM line's program, null without one; kept, not run (see the station
    // file reference).
    gprogram* program() const { return program_; }

private:
    greceiveResult receiveMember(const gstr& value);
    greceiveResult receiveProgram(const gstr& value);
    void joinMembers();
    void evaluate(gcondition condition);
    void evaluateNow(gcondition condition);
    template <class Change>
    void changeOwner(Change change);

    gregister& owner_;
    std::vector<gregister*> members_;
    int32_t unmasked_ = 0;  // members neither masked nor in error
    gprogram* program_ = nullptr;
    bool changing_ = false;  // the owner is being changed by this summary
};

std::unique_ptr<gregisterSource> makeSummarySource(gregister& owner);

}  // namespace korval
