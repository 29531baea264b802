// The log statements: a fresh print list that may not end with a separator, handed
// to the event sink of the program's station when it is not empty.
#include "scl/sclLogStatements.h"

#include "platform/eventSink.h"
#include "scl/sclPrintList.h"
#include "scl/sclTask.h"
#include "stationfile/declarationContext.h"

namespace korval {

namespace {

sclState logList(sclTask& task, geventKind kind, glogMode mode) {
    const sclPrintListText list = sclParseFreshPrintList(task, sclFreshListEnd::separatorRefused, sclCommaWrites::tab);
    if (!list.text.isEmpty()) task.station().services().events.logEvent(kind, list.text.view(), mode);
    return list.end;
}

}  // namespace

sclState sclLogStatement(sclTask& task, sclState) { return logList(task, geventKind::plain, glogMode::normal); }
sclState sclLogRedStatement(sclTask& task, sclState) { return logList(task, geventKind::red, glogMode::normal); }
sclState sclLogGreenStatement(sclTask& task, sclState) { return logList(task, geventKind::green, glogMode::normal); }
sclState sclLogBlueStatement(sclTask& task, sclState) { return logList(task, geventKind::blue, glogMode::normal); }
sclState sclLogCyanStatement(sclTask& task, sclState) { return logList(task, geventKind::cyan, glogMode::normal); }
sclState sclLogMagentaStatement(sclTask& task, sclState) {
    return logList(task, geventKind::magenta, glogMode::normal);
}
sclState sclLogYellowStatement(sclTask& task, sclState) { return logList(task, geventKind::yellow, glogMode::normal); }

sclState sclFileLogStatement(sclTask& task, sclState) { return logList(task, geventKind::plain, glogMode::notShown); }
sclState sclFileLogRedStatement(sclTask& task, sclState) {
    return logList(task, geventKind::red, glogMode::notShown);
}
sclState sclFileLogGreenStatement(sclTask& task, sclState) {
    return logList(task, geventKind::green, glogMode::notShown);
}
sclState sclFileLogBlueStatement(sclTask& task, sclState) {
    return logList(task, geventKind::blue, glogMode::notShown);
}
sclState sclFileLogCyanStatement(sclTask& task, sclState) {
    return logList(task, geventKind::cyan, glogMode::notShown);
}
sclState sclFileLogMagentaStatement(sclTask& task, sclState) {
    return logList(task, geventKind::magenta, glogMode::notShown);
}
sclState sclFileLogYellowStatement(sclTask& task, sclState) {
    return logList(task, geventKind::yellow, glogMode::notShown);
}

}  // namespace korval
