// geventSink: where every event of the station goes (the event log, and from it
// the log window, the printer port and the remote computers). Event kinds 0 to 13
// classify events and choose their colour in the log.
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
};

// How far an event goes: a register declared LOG_MODE FILE ONLY keeps its events
// off the log printer and the remote computers.
enum class glogMode : int32_t { normal = 0, fileOnly = 1 };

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
