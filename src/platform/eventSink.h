// geventSink: where every event of the station goes (the event log, and from it
// the log window, the printer port and the remote computers). Event kinds 0 to 13
// classify events and choose their colour in the log; kinds 8 to 13 are the
// colours that station programs choose (LOGR to LOGY).
#pragma once

#include <cstdint>
#include <string_view>

namespace korval {

enum class geventKind : int32_t {
    plain = 0,
    alarmOn = 1,
    alarmOff = 2,
    acknowledged = 3,
    masking = 4,
    fault = 5,
    recovery = 6,
    station = 7,
    red = 8,
    green = 9,
    blue = 10,
    cyan = 11,
    magenta = 12,
    yellow = 13,
};

// How far an event goes: a register declared LOG_MODE FILE ONLY keeps its events
// off the log printer and the remote computers; a program's FILELOG events are
// written to the file and forwarded, marked as relayed, and kept out of the log
// window.
enum class glogMode : int32_t { normal = 0, fileOnly = 1, notShown = 2 };

class geventSink {
public:
    virtual ~geventSink() = default;
    virtual void logEvent(geventKind kind, std::string_view text) = 0;
    // A sink that knows no modes treats every event as a normal one.
    virtual void logEvent(geventKind kind, std::string_view text, glogMode mode) {
        (void)mode;
        logEvent(kind, text);
    }
};

// A sink that drops everything, for tools and tests that do not log.
class gnullEventSink final : public geventSink {
public:
    void logEvent(geventKind, std::string_view) override {}
    void logEvent(geventKind, std::string_view, glogMode) override {}
};

}  // namespace korval
