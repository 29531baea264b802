// Where the program keeps its files: the machine-wide and per-user settings folders,
// the cache and runtime folders and the default event log file. KORVAL_HOME, when set, replaces
// every one of them, so a service, a portable install or a test can live in one folder.
#pragma once

#include <filesystem>
#include <initializer_list>

namespace korval {

// Each folder function creates its folder when missing and throws std::runtime_error
// naming the folder and the reason when it cannot.

// /var/lib/korval when usable, else $XDG_DATA_HOME/korval (~/.local/share/korval).
std::filesystem::path machineFolder();
// $XDG_CONFIG_HOME/korval (~/.config/korval).
std::filesystem::path userFolder();
// $XDG_CACHE_HOME/korval (~/.cache/korval).
std::filesystem::path cacheFolder();
// $XDG_RUNTIME_DIR/korval, for what lives only while a program runs (its
// single-instance lock and socket); the cache folder when there is no runtime folder.
std::filesystem::path runtimeFolder();
// "korval.log" in the machine folder.
std::filesystem::path defaultLogFile();

// The first candidate that is a writable folder, created when missing; when none is,
// throws std::runtime_error with the reason the last one failed.
std::filesystem::path firstUsableFolder(std::initializer_list<std::filesystem::path> candidates);

}  // namespace korval
