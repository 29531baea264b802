// SABUSREPLY, SABUSERROR, RTSSEND, RTSERROR, STARTNET and STOPNET.
#include "scl/sclRequestStatements.h"

#include "scl/sclPrintList.h"
#include "scl/sclRegisterAccess.h"
#include "scl/sclRunningStation.h"
#include "scl/sclTask.h"
#include "scl/sclTaskEnvironment.h"

namespace korval {

namespace {

// The task the request started: a called program answers for its caller.
sclTask& requestTask(sclTask& task) {
    sclTask* top = &task;
    while (sclTask* caller = top->environment().parent()) top = caller;
    return *top;
}

sclState busAnswer(sclTask& task, sclBusAnswer kind) {
    bool& answered = requestTask(task).requestAnswered();
    if (answered) task.fail(sclErr::secondBusReply);
    sclPrintListText list = sclParseFreshPrintList(task, sclFreshListEnd::separatorRefused, sclCommaWrites::blank);
    answered = true;
    task.environment().writeRerozData(kind, list.text);
    return list.end;
}

sclState rtsAnswer(sclTask& task, sclRtsKind kind) {
    sclPrintListText list = sclParseFreshPrintList(task, sclFreshListEnd::separatorRefused, sclCommaWrites::tab);
    if (!list.text.isEmpty()) task.environment().doRtsMessage(kind, list.text);
    return list.end;
}

// A station without a network service (a program run alone, a station served
// without one) has nothing to start or stop: error 30.
sclState networkSwitch(sclTask& task, bool (sclRunningStation::*change)()) {
    const uint32_t statement = task.wordPosition();
    const sclState end = task.expectStatementEnd();
    sclRunningStation* running = sclStationAtWork(task);
    if (!running || !(running->*change)()) task.failAt(sclErr::inappropriateCommand, statement);
    return end;
}

}  // namespace

sclState sclSabusreply(sclTask& task, sclState) { return busAnswer(task, sclBusAnswer::reply); }
sclState sclSabuserror(sclTask& task, sclState) { return busAnswer(task, sclBusAnswer::error); }
sclState sclRtssend(sclTask& task, sclState) { return rtsAnswer(task, sclRtsKind::send); }
sclState sclRtserror(sclTask& task, sclState) { return rtsAnswer(task, sclRtsKind::error); }
sclState sclStartnet(sclTask& task, sclState) { return networkSwitch(task, &sclRunningStation::startNetwork); }
sclState sclStopnet(sclTask& task, sclState) { return networkSwitch(task, &sclRunningStation::stopNetwork); }

}  // namespace korval
