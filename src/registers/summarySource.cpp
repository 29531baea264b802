// gsummarySource: the SUMMARY block, the members' bookkeeping and the evaluation
// after a member's change.
#include "registers/summarySource.h"

#include <algorithm>

#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/registerContext.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

gsummarySource::gsummarySource(gregister& owner) : owner_(owner) {
    // An alarm summary raises a new transition for every member that rises.
    owner_.setRepeatOn(true);
}

std::unique_ptr<gregisterSource> makeSummarySource(gregister& owner) { return std::make_unique<gsummarySource>(owner); }

greceiveResult gsummarySource::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwREGISTER: return receiveMember(value);
        case kwPROGRAM: return receiveProgram(value);
        default: return gregisterSource::receiveKeyword(id, value);
    }
}

namespace {

// One field naming an object; a quoted empty name names nothing.
greceiveResult objectName(const gstr& value, gstr& name) {
    greceiveResult result = singleField(value, name);
    if (result == greceiveResult::accepted && name.isEmpty()) return greceiveResult::badValue;
    return result;
}

}  // namespace

greceiveResult gsummarySource::receiveMember(const gstr& value) {
    gstr name;
    greceiveResult result = objectName(value, name);
    if (result != greceiveResult::accepted) return result;
    gregisterContext& station = owner_.station();
    gregister* member = station.registers().crossReference(name, station.undefinedReferences());
    if (member == &owner_ || std::find(members_.begin(), members_.end(), member) != members_.end()) {
        return greceiveResult::badValue;
    }
    members_.push_back(member);
    return greceiveResult::accepted;
}

greceiveResult gsummarySource::receiveProgram(const gstr& value) {
    if (program_) return greceiveResult::twice;
    gstr name;
    greceiveResult result = objectName(value, name);
    if (result != greceiveResult::accepted) return result;
    program_ = owner_.station().referToProgram(name);
    return greceiveResult::accepted;
}

// Members may be declared after the summary; they join once all are, counted as
// unmasked unless a mask reloaded with them already applies.
void gsummarySource::finish() {
    owner_.station().checkAtEndOfFile([this](std::string&) {
        joinMembers();
        return true;
    });
}

// The summary's PROGRAM starts each time the summary turns on (a member rose, which
// a summary shows as a new transition even while on) and when it turns off.
void gsummarySource::joinMembers() {
    if (program_) {
        owner_.addTriggeredProgram(gregister::controlEvent::on, *program_);
        owner_.addTriggeredProgram(gregister::controlEvent::off, *program_);
    }
    for (gregister* member : members_) member->addSummary(*this);
    unmasked_ = static_cast<int32_t>(
        std::count_if(members_.begin(), members_.end(), [](const gregister* m) { return !m->maskedOrInError(); }));
}

void gsummarySource::summaryUpdate(gregister&, gcondition condition) { evaluate(condition); }

void gsummarySource::removeUnmaskedRegister() {
    if (unmasked_ == 0) throw "all registers allready masked in gregisterSummaryInterface::removeUnmaskedRegister()";
    if (--unmasked_ == 0) {
        changeOwner([this] { owner_.setNoValue(true, gflagChange::announced); });
    } else {
        evaluate(gcondition::normal);
    }
}

void gsummarySource::addUnmaskedRegister() {
    if (unmasked_ == static_cast<int32_t>(members_.size())) {
        throw "all registers allready unmasked in gregisterSummaryInterface::addUnmaskedRegister()";
    }
    ++unmasked_;
    evaluate(gcondition::normal);
}

// The last member first. A member that rose (abnormal condition) sets the summary on,
// which raises a new transition when repeat-on is set. Any other change leaves a
// summary that is on as it is while a member shows an alarm, and sets one that is
// off or without value on: a member came back from a mask or an error with its
// alarm, which must show.
void gsummarySource::evaluate(gcondition condition) {
    changeOwner([this, condition] { evaluateNow(condition); });
}

// A summary that is a member of its own members (summaries in a circle) hears of
// its own change while making it: that change is already under way.
template <class Change>
void gsummarySource::changeOwner(Change change) {
    if (changing_) return;
    changing_ = true;
    change();
    changing_ = false;
}

void gsummarySource::evaluateNow(gcondition condition) {
    gbistateSupplement& bistate = *owner_.getBistateSupplement();
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        if (!(*it)->abnormalShown()) continue;
        const bool shownOn = !owner_.noValue() && owner_.condition() == gcondition::abnormal;
        if (condition == gcondition::abnormal || !shownOn) bistate.setValue(true, /*immediate*/ false);
        return;
    }
    const bool anyAvailable = std::any_of(members_.begin(), members_.end(), [](const gregister* m) { return m->available(); });
    if (anyAvailable) {
        bistate.setValue(false, /*immediate*/ false);
    } else {
        owner_.setNoValue(true, gflagChange::announced);
    }
}

}  // namespace korval
