// glogSettingsOperations: the operator's changes to the event log's settings, the
// door the front ends go through as they go through goperatorOperations for the
// station: the log file, its capacity and near-full warning, and the log printer
// port (machine settings, LogFileLevel checked for the source), and the log
// window's size and the sound of each event (the user's own).
//
// Threads: the user-interface thread (or a tool's main thread) calls; the log
// switches files under its own lock while every thread goes on recording.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/logFile.h"
#include "log/logSettings.h"
#include "log/soundEvents.h"
#include "runtime/operatorOperations.h"

namespace korval {

class plog;
class gsettingsStore;
class gsecurity;

// Messages 41125 and 41128, and the printer port left empty.
inline constexpr const char* logFileSizeMessage =
    "Veuillez spécifier une capacité entre 1 et 4194303 k pour le fichier de journal.";
inline constexpr const char* logWindowSizeMessage =
    "Veuillez spécifier une capacité entre 1 et 400 lignes pour la fenêtre de journal.";
inline constexpr const char* logPrinterPortMessage = "Veuillez spécifier le port série de l'imprimante du journal.";

inline constexpr int32_t maxLogFileSizeKb = 4194303;
inline constexpr int32_t maxLogWindowSize = 400;

struct glogSettingsChange {
    std::string logFile;
    int32_t logFileSizeKb = 2048;
    bool sizeWarning = false;
    bool useGmt = false;  // the log's and programs' times in universal time
    glogPrinterSettings printer;
    int32_t logWindowSize = 100;
    std::array<std::string, soundEventCount> sounds;  // each event's sound file, empty for none

    // What is stored now.
    static glogSettingsChange read(const gsettingsStore& machine, const gsettingsStore& user);
    // The message of the first value out of its range, empty when all are valid.
    std::string_view check() const;
};

enum class glogChangeOutcome { done, notPermitted, invalidValue, fileNotOpened };

struct glogChangeAnswer {
    glogChangeOutcome outcome = glogChangeOutcome::done;
    std::string_view message;  // invalidValue: which
    glogOpening opening;       // fileNotOpened: why
};

class glogSettingsOperations {
public:
    // security null: nobody may change the machine's settings.
    glogSettingsOperations(plog& log, gsettingsStore& machine, gsettingsStore& user, gsecurity* security);

    // Whether the source may change the log's settings (LogFileLevel).
    bool permitted(const goperationSource& source) const;
    // Checks, then switches the log to the file (the old one kept when the new one
    // cannot be opened: nothing changes then), applies and stores the capacity and
    // the warning, stores the printer port (opened as it says at the next start)
    // and the user's values. Nothing changes on a refusal or an invalid value.
    glogChangeAnswer apply(const goperationSource& source, const glogSettingsChange& change);

private:
    plog& log_;
    gsettingsStore& machine_;
    gsettingsStore& user_;
    gsecurity* security_;
};

}  // namespace korval
