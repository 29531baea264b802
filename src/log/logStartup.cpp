// startEventLog: the log file and the printer at start-up.
#include "log/logStartup.h"

#include "log/logSettings.h"
#include "log/plog.h"
#include "platform/operatorInterface.h"

namespace korval {

glogOpening startEventLog(plog& log, const gsettingsStore& machine, const gsettingsStore& user,
                          goperatorInterface& ui) {
    glogSettings settings = glogSettings::read(machine, user);
    glogOpening opening = log.open(settings.logFile);
    // Only the failed outcome shows a message here; other unopened outcomes are left to the
    // caller.
    if (opening.outcome == glogOpenOutcome::failed) {
        ui.messageBox(cannotOpenLogMessage, gmessageButtons::Ok, gmessageIcon::Error);
    }
    // Settings and the printer are applied only to an opened log.
    if (!opening) return opening;
    // These settings come after the file is open, so the size rule inside setMaxSize runs against
    // that file.
    log.applySettings(settings);
    glogPrinterSettings printer = glogPrinterSettings::read(machine);
    if (printer.enabled) log.openPrinter(printer);
    return opening;
}

}  // namespace korval
