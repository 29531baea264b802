// The event log's settings: the log file, its capacity and warning, universal
// time, the log window's size and the speaker alarm (machine "Settings" and user
// "Settings"), and the log printer port (machine "Settings\LogPort").
#pragma once

#include <cstdint>
#include <string>

#include "serial/lineSettings.h"

namespace korval {

class gsettingsStore;

// The speaker alarm's settings (user), read on their own at each alarm.
struct gspeakerSettings {
    bool useSpeaker = false;         // UseSpeaker
    int32_t blinkIntervalMs = 1000;  // BlinkInterval

    static gspeakerSettings read(const gsettingsStore& user);
};

struct glogSettings {
    std::string logFile;             // LogFile, else the default log file
    int32_t logFileSizeKb = 2048;    // LogFileSize, kept within 1 to 4194303
    bool sizeWarning = false;        // LogSizeWarning
    bool useGmt = false;             // UseGMT
    int32_t logWindowSize = 100;     // LogWindowSize (user), kept within 1 to 400
    gspeakerSettings speaker;        // (user)

    static glogSettings read(const gsettingsStore& machine, const gsettingsStore& user);
    uint64_t maxSizeBytes() const { return static_cast<uint64_t>(logFileSizeKb) * 1024; }
};

constexpr int32_t noDummyLines = -1;

struct glogPrinterSettings {
    bool enabled = false;                 // Enable
    std::string devicePath = "COM1";      // DevicePath: a path, or a bare name in /dev
    glineSettings line{9600, 8, gparity::none, 1, gflowControl::none};
    glineTerm lineTerm = glineTerm::cr;   // LineTerm
    int32_t loadDelayMs = 60000;          // LoadDelay
    int32_t dummyIntervalMs = noDummyLines;  // DummyInterval

    static glogPrinterSettings read(const gsettingsStore& machine);
};

constexpr const char* logSettingsKey = "Settings";
constexpr const char* logPrinterKey = "Settings\\LogPort";

}  // namespace korval
