// guplinkLines: the station computer's uplink lines, one per serial device found at
// start, opened as their stored settings say, and the lines given for one run
// (a pseudo-terminal to try a station against a master) that store nothing.
//
// Threads: the owner's thread (the user-interface thread, the service's main
// thread) calls everything here; each open line runs its own thread (uplinkLine.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uplink/uplinkLine.h"

namespace korval {

class guplinkLines {
public:
    guplinkLines(guplinkCommands& commands, geventSink& events, gsettingsStore& machine)
        : commands_(commands), events_(events), machine_(machine) {}
    ~guplinkLines() { closeAll(); }

    // A line for every device; those whose own key exists with "Open" not 0 are
    // opened with its settings, without saving.
    void startAll(const std::vector<std::string>& devices);
    // Opens device for this run with its stored settings, else the defaults,
    // else the built-in ones; address, when given, replaces the settings'. Nothing
    // is written. False when the device does not open (why: lastError of the line).
    bool openForRun(const std::string& device, std::optional<uint8_t> address);
    // The line of device, made closed when there is none yet.
    guplinkLine& line(const std::string& device);
    // Every line closed for now: the settings keep what the next start opens.
    void closeAll();

    const std::vector<std::unique_ptr<guplinkLine>>& lines() const { return lines_; }

private:
    guplinkCommands& commands_;
    geventSink& events_;
    gsettingsStore& machine_;
    std::vector<std::unique_ptr<guplinkLine>> lines_;
};

}  // namespace korval
