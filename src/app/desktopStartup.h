// The desktop application's start-up and run: `korval [--device PORT=PATH]...
// [STATION]`. One instance per user; the settings, the event log (chosen on the
// first start), the users, the main window with its saved placement, and the
// station named on the command line.
#pragma once

#include <QString>
#include <functional>
#include <string>

namespace korval {

class plog;
class gsettingsStore;
class goperatorInterface;

// Message 58216, shown on the first start, when no log file is set.
inline constexpr const char* noLogFileMessage =
    "Aucun fichier de journal n'a été spécifié pour K.O.R.V.A.L. Il faut que vous choisissez un fichier de journal, "
    "ou en créez un nouveau, avant que K.O.R.V.A.L. peu procéder. Le fichier que vous choisissez va être utilisé "
    "automatiquement à l'avenir. Vous pouvez changer de fichier de journal plus tard dans le dialogue de préférences.";

// Asks the operator for a log file, proposing one; empty when the operator cancels.
using glogFileChooser = std::function<std::string(const std::string& proposed)>;

// The event log at start-up: when no log file is set, the operator is told and
// chooses one (the default file of the headless service proposed), which is kept
// in LogFile; while the file cannot be opened, the operator chooses again. False
// when the operator cancels: the program then ends.
bool startDesktopLog(plog& log, gsettingsStore& machine, const gsettingsStore& user, goperatorInterface& ui,
                     const glogFileChooser& choose);

// The whole run; the program's exit status. Creates the QApplication.
int runDesktop(int argc, char** argv);

}  // namespace korval
