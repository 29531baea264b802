// Where logged events go besides the file and the printer: the log window and the
// remote computers. Both are called by the thread that wrote the event, after the
// log's locks are released, so they may take their own locks (the connection list
// lock, each connection's write lock) without ordering against the log.
#pragma once

#include <cstdint>
#include <string_view>

#include "log/loggedEvent.h"

namespace korval {

// Which lines a log window takes: those shown to the operator (events of this
// station), or every line the file receives (an echo of the file, such as the
// headless service's standard output).
enum class gwindowLines { shown, everyLine };

// The log window keeps the last lines in a ring; called from any thread, it hands
// a copy of the line to its own thread.
class glogWindow {
public:
    virtual ~glogWindow() = default;
    virtual void addLine(std::string_view line, int32_t type) = 0;
    virtual gwindowLines takes() const { return gwindowLines::shown; }
};

// Sends an event record to every handshaken remote computer.
class geventForwarder {
public:
    virtual ~geventForwarder() = default;
    virtual void forwardEvent(const gloggedEvent& event) = 0;
};

}  // namespace korval
