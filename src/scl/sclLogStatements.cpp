// The log statements' one handler: the print list handed to the event sink of the
// program's station.
#include "scl/sclLogStatements.h"

#include "scl/sclPrintList.h"
#include "scl/sclTask.h"
#include "stationfile/declarationContext.h"

namespace korval {

sclState sclLogList(sclTask& task, geventKind kind, glogMode mode) {
    const sclPrintListText list = sclParseFreshPrintList(task, sclFreshListEnd::separatorRefused, sclCommaWrites::tab);
    if (!list.text.isEmpty()) task.station().services().events.logEvent(kind, list.text.view(), mode);
    return list.end;
}

}  // namespace korval
