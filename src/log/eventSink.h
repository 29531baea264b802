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

class geventSink {
public:
    virtual ~geventSink() = default;
    virtual void logEvent(geventKind kind, std::string_view text) = 0;
};

// A sink that drops everything, for tools and tests that do not log.
class gnullEventSink final : public geventSink {
public:
    void logEvent(geventKind, std::string_view) override {}
};

}  // namespace korval
