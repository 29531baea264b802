// Starting the event log with the program: the log file of the settings opened and
// given its size, warning and time zone, then the log printer when it is enabled.
#pragma once

namespace korval {

class plog;
class gsettingsStore;
class goperatorInterface;

// False when the log file cannot be opened ("K.O.R.V.A.L. n'a pas pu ouvrir le
// fichier de journal spécifié." is shown): start-up cannot go on without it. A
// printer that cannot be opened is shown and left off.
bool startEventLog(plog& log, const gsettingsStore& machine, const gsettingsStore& user, goperatorInterface& ui);

}  // namespace korval
