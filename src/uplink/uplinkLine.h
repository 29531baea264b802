// guplinkLine: one serial line on which the station answers a RERoz bus master,
// with its settings and the thread that reads its frames and answers them.
//
// Design: one thread per open line. It alone reads and writes the device: it
// reads byte by byte (without limit between frames, within the frame reader's
// deadline inside one), hands each request for its address to guplinkCommands and
// writes the reply in one write. A program-defined command is answered from the
// program's thread through guplinkProgramAnswer, which this thread waits for
// before it writes the reply itself, so that the device keeps one owner. The
// owner's thread opens and closes the line; closing sets the stop event, aborts
// the read in progress and joins the thread. A line that goes away is reopened
// every reopenPeriod until it comes back or the line is closed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "foundation/gevent.h"
#include "serial/serialPort.h"
#include "uplink/uplinkCommands.h"
#include "uplink/uplinkSettings.h"

namespace korval {

class geventSink;
class gsettingsStore;

// Whether opening writes the settings (the uplink dialog) or not (start-up, a
// line given for one run).
enum class gsaveSettings { save, dontSave };
// Whether closing leaves the line closed at the next start (the operator closed
// it) or as the settings say (the station computer stops).
enum class gcloseKind { forGood, forNow };

class guplinkLine {
public:
    static constexpr std::chrono::milliseconds reopenPeriod{250};

    // device: the serial device's name, which names the settings key and the
    // sign-on source; a name with a slash is a path (a pseudo-terminal).
    guplinkLine(std::string device, guplinkCommands& commands, geventSink& events, gsettingsStore& machine);
    ~guplinkLine();  // closes for now
    guplinkLine(const guplinkLine&) = delete;
    guplinkLine& operator=(const guplinkLine&) = delete;

    // Opens the device with settings and starts the thread; false, with
    // lastError() naming the call, when the device did not open. An open line is
    // closed for now first.
    bool open(const guplinkSettings& settings, gsaveSettings save);
    // Signs off the user signed on through this line, stops the thread and closes
    // the device.
    void close(gcloseKind kind);

    bool isOpen() const { return thread_.joinable(); }
    const std::string& device() const { return device_; }
    const guplinkSettings& settings() const { return settings_; }
    // Why the last open failed.
    const std::string& lastError() const { return port_->lastError(); }

private:
    void run();
    // The next byte, or why there is none: timedOut only with a deadline.
    greadStatus nextByte(const guplinkFrameReader& reader, uint8_t& byte);
    void answer(const guplinkRequest& request);
    // After the device went away: retries until it opens (true) or the line closes.
    bool reopen();

    const std::string device_;
    guplinkCommands& commands_;
    geventSink& events_;
    gsettingsStore& machine_;
    guplinkSettings settings_;
    std::unique_ptr<jserialPort> port_;  // made anew with each open's line settings
    gevent stop_;
    std::thread thread_;
};

}  // namespace korval
