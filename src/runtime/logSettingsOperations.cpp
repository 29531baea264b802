// The event log's settings changed by the operator: checks, the file switched, the
// values applied and stored.
#include "runtime/logSettingsOperations.h"

#include "log/plog.h"
#include "platform/settingsStore.h"
#include "users/security.h"

namespace korval {

namespace {

// Flags are stored as 1 or 0, and the enumerations as their int32 values.
void writePrinter(gsettingsStore& machine, const glogPrinterSettings& p) {
    machine.writeNumber(logPrinterKey, "Enable", p.enabled ? 1 : 0);
    machine.writeText(logPrinterKey, "DevicePath", p.devicePath);
    machine.writeNumber(logPrinterKey, "BaudRate", static_cast<int32_t>(p.line.baudRate));
    machine.writeNumber(logPrinterKey, "DataBits", p.line.dataBits);
    machine.writeNumber(logPrinterKey, "Parity", static_cast<int32_t>(p.line.parity));
    machine.writeNumber(logPrinterKey, "StopBits", p.line.stopBits);
    machine.writeNumber(logPrinterKey, "FlowControl", static_cast<int32_t>(p.line.flowControl));
    machine.writeNumber(logPrinterKey, "LineTerm", static_cast<int32_t>(p.lineTerm));
    machine.writeNumber(logPrinterKey, "LoadDelay", p.loadDelayMs);
    machine.writeNumber(logPrinterKey, "DummyInterval", p.dummyIntervalMs);
}

}  // namespace

// Log and printer values come from glogSettings and the machine store. Each sound comes from the
// user store and defaults to empty.
glogSettingsChange glogSettingsChange::read(const gsettingsStore& machine, const gsettingsStore& user) {
    const glogSettings log = glogSettings::read(machine, user);
    glogSettingsChange c;
    c.logFile = log.logFile;
    c.logFileSizeKb = log.logFileSizeKb;
    c.sizeWarning = log.sizeWarning;
    c.useGmt = log.useGmt;
    c.printer = glogPrinterSettings::read(machine);
    c.logWindowSize = log.logWindowSize;
    for (int32_t i = 0; i < soundEventCount; ++i) {
        c.sounds[size_t(i)] = user.readText(soundSettingsKey, soundEventName(gsoundEvent(i)), "");
    }
    return c;
}

// The first failing check wins, and an empty view means every value is valid. Both ranges are
// inclusive: for example, logFileSizeKb 0 returns logFileSizeMessage, while 1 passes.
std::string_view glogSettingsChange::check() const {
    if (logFileSizeKb < 1 || logFileSizeKb > maxLogFileSizeKb) return logFileSizeMessage;
    if (logWindowSize < 1 || logWindowSize > maxLogWindowSize) return logWindowSizeMessage;
    if (printer.enabled && printer.devicePath.empty()) return logPrinterPortMessage;
    return {};
}

glogSettingsOperations::glogSettingsOperations(plog& log, gsettingsStore& machine, gsettingsStore& user,
                                               gsecurity* security)
    : log_(log), machine_(machine), user_(user), security_(security) {}

bool glogSettingsOperations::permitted(const goperationSource& source) const {
    // Scripts are always permitted. Any other source needs a security and the logFile level at its
    // place, so without a security every such source is refused.
    if (source.by == goperationSource::kind::script) return true;
    return security_ && security_->levelAllows(gprivilege::logFile, source.place);
}

glogChangeAnswer glogSettingsOperations::apply(const goperationSource& source, const glogSettingsChange& change) {
    if (!permitted(source)) return {glogChangeOutcome::notPermitted, {}, {}};
    if (std::string_view problem = change.check(); !problem.empty()) {
        return {glogChangeOutcome::invalidValue, problem, {}};
    }
    // The new file is opened before anything is stored. If it fails, neither store is written, and
    // the opening is returned so the caller sees why.
    glogOpening opening = log_.change(change.logFile);
    if (!opening) return {glogChangeOutcome::fileNotOpened, {}, opening};
    machine_.writeText(logSettingsKey, "LogFile", change.logFile);
    machine_.writeNumber(logSettingsKey, "LogFileSize", change.logFileSizeKb);
    machine_.writeNumber(logSettingsKey, "LogSizeWarning", change.sizeWarning ? 1 : 0);
    log_.setSizeWarning(change.sizeWarning);
    // The value is widened before the multiplication, so the byte count is computed in 64 bits.
    // For example, 2048 KB becomes 2,097,152 bytes.
    log_.setMaxSize(static_cast<uint64_t>(change.logFileSizeKb) * 1024);
    // Programs read it at each conversion; the log from its next event on.
    machine_.writeNumber(logSettingsKey, "UseGMT", change.useGmt ? 1 : 0);
    log_.setTimeZone(change.useGmt ? gtimeZone::universal : gtimeZone::local);
    writePrinter(machine_, change.printer);
    // The window size and the sounds go to the user store; everything else goes to the machine
    // store.
    user_.writeNumber(logSettingsKey, "LogWindowSize", change.logWindowSize);
    for (int32_t i = 0; i < soundEventCount; ++i) {
        user_.writeText(soundSettingsKey, soundEventName(gsoundEvent(i)), change.sounds[size_t(i)]);
    }
    return {glogChangeOutcome::done, {}, opening};
}

}  // namespace korval
