// plogPrinter: the log printer, a serial device that prints alarm events as they
// are logged. Nothing is printed before its start-up delay has passed since it was
// opened; every printed line ends with the terminator of its settings.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "log/logSettings.h"
#include "serial/serialPort.h"

namespace korval {

class plogPrinter {
public:
    using clock = std::chrono::steady_clock;

    explicit plogPrinter(const glogPrinterSettings& settings);

    // False with lastError() when the device cannot be opened.
    bool open();
    const std::string& lastError() const { return port_.lastError(); }

    // Nothing is printed before this time; max() while closed.
    clock::time_point readyAt() const { return readyAt_; }
    // The period of the lines holding only the timestamp; zero without them.
    std::chrono::milliseconds dummyInterval() const { return dummyInterval_; }
    // The line and the terminator; returns when the line has been sent.
    void print(std::string_view line);

    const std::string& devicePath() const { return devicePath_; }

private:
    std::string devicePath_;
    jserialPort port_;
    std::string_view terminator_;
    std::chrono::milliseconds loadDelay_;
    std::chrono::milliseconds dummyInterval_;
    clock::time_point readyAt_ = clock::time_point::max();
};

}  // namespace korval
