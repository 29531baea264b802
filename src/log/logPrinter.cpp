// plogPrinter over jserialPort.
#include "log/logPrinter.h"

namespace korval {

plogPrinter::plogPrinter(const glogPrinterSettings& settings)
    : devicePath_(settings.devicePath),
      port_(settings.devicePath, settings.line),
      terminator_(lineTermBytes(settings.lineTerm)),
      loadDelay_(settings.loadDelayMs),
      dummyInterval_(settings.dummyIntervalMs == noDummyLines ? 0 : settings.dummyIntervalMs) {}

bool plogPrinter::open() {
    if (!port_.open()) return false;
    readyAt_ = clock::now() + loadDelay_;
    return true;
}

void plogPrinter::print(std::string_view line) {
    // A printer that does not take the line (off, out of paper) is not reported per line.
    std::string bytes(line);
    bytes += terminator_;
    port_.write(bytes);
}

}  // namespace korval
