// Reading the event log's settings with their defaults and ranges.
#include "log/logSettings.h"

#include <algorithm>

#include "platform/korvalPaths.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

// A number from a choice list stored as 0..last: anything else is the first choice.
template <class E>
E choice(const gsettingsStore& store, const char* name, int32_t last) {
    // Every choice is read from logPrinterKey, with a default of 0. For example, a Parity of 5
    // with last 2, or of -1, becomes choice 0.
    int32_t number = store.readNumber(logPrinterKey, name, 0);
    return static_cast<E>(number >= 0 && number <= last ? number : 0);
}

}  // namespace

glogSettings glogSettings::read(const gsettingsStore& machine, const gsettingsStore& user) {
    glogSettings s;
    auto file = machine.readText(logSettingsKey, "LogFile");
    // A LogFile that is absent or empty falls back to the default log file path.
    s.logFile = file && !file->empty() ? *file : defaultLogFile().string();
    // For example, 0 becomes 1 and 5000000 becomes 4194303. At that maximum, maxSizeBytes is
    // 4294966272, which still fits below 2^32.
    s.logFileSizeKb = std::clamp(machine.readNumber(logSettingsKey, "LogFileSize", s.logFileSizeKb), 1, 4194303);
    // Any nonzero number turns the flag on; the same holds for UseGMT, UseSpeaker and Enable.
    s.sizeWarning = machine.readNumber(logSettingsKey, "LogSizeWarning", 0) != 0;
    s.useGmt = machine.readNumber(logSettingsKey, "UseGMT", 0) != 0;
    // The window size comes from the user store, while the file settings above come from the
    // machine store.
    s.logWindowSize = std::clamp(user.readNumber(logSettingsKey, "LogWindowSize", s.logWindowSize), 1, 400);
    s.speaker = gspeakerSettings::read(user);
    return s;
}

gspeakerSettings gspeakerSettings::read(const gsettingsStore& user) {
    gspeakerSettings s;
    s.useSpeaker = user.readNumber(logSettingsKey, "UseSpeaker", 0) != 0;
    // BlinkInterval is taken as stored, without a range.
    s.blinkIntervalMs = user.readNumber(logSettingsKey, "BlinkInterval", s.blinkIntervalMs);
    return s;
}

glogPrinterSettings glogPrinterSettings::read(const gsettingsStore& machine) {
    glogPrinterSettings s;
    s.enabled = machine.readNumber(logPrinterKey, "Enable", 0) != 0;
    s.devicePath = machine.readText(logPrinterKey, "DevicePath", s.devicePath);
    s.line.baudRate = static_cast<uint32_t>(machine.readNumber(logPrinterKey, "BaudRate", 9600));
    s.line.dataBits = machine.readNumber(logPrinterKey, "DataBits", 8);
    s.line.parity = choice<gparity>(machine, "Parity", 2);
    s.line.stopBits = machine.readNumber(logPrinterKey, "StopBits", 1);
    s.line.flowControl = choice<gflowControl>(machine, "FlowControl", 3);
    s.lineTerm = lineTermFromNumber(machine.readNumber(logPrinterKey, "LineTerm", 1));
    // A negative LoadDelay becomes 0.
    s.loadDelayMs = std::max(machine.readNumber(logPrinterKey, "LoadDelay", s.loadDelayMs), 0);
    // A period below 1 ms would print without end: only -1 is documented, any other is none too.
    int32_t dummy = machine.readNumber(logPrinterKey, "DummyInterval", noDummyLines);
    // For example, 0 or -5 becomes noDummyLines (-1), while 250 is kept.
    s.dummyIntervalMs = dummy >= 1 ? dummy : noDummyLines;
    return s;
}

}  // namespace korval
