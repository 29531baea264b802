// Starting the event log with the program: the log file of the settings opened and
// given its size, warning and time zone, then the log printer when it is enabled.
#pragma once

#include "log/logFile.h"

namespace korval {

class plog;
class gsettingsStore;
class goperatorInterface;

// Message 58218.
inline constexpr const char* cannotOpenLogMessage = "K.O.R.V.A.L. n'a pas pu ouvrir le fichier de journal spécifié.";

// Start-up cannot go on unless the answer is opened. A file that cannot be opened
// is shown ("K.O.R.V.A.L. n'a pas pu ouvrir le fichier de journal spécifié."); one
// in use is left to the caller, which names the holder its own way. A printer that
// cannot be opened is shown and left off.
glogOpening startEventLog(plog& log, const gsettingsStore& machine, const gsettingsStore& user,
                          goperatorInterface& ui);

}  // namespace korval
