// simEngine: the simulated equipment without its line. It recognises requests in
// the bytes received, plans replies and periodic messages with their faults (loss,
// garble, silence, flood) and answers control commands. Time is always passed in,
// so tests drive it with a clock of their own; simulator.h puts it on a terminal.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "simRules.h"
#include "simValue.h"

namespace korval {

class simEngine {
public:
    simEngine(simRules rules, simClock::time_point now);

    // Bytes from the line. Each request recognised in them is taken out of the
    // bytes kept and answered; a silent engine drops what it receives.
    void receive(std::string_view bytes, simClock::time_point now);
    // The bytes to send at now, in the order they fell due; empty when none.
    std::string takeDue(simClock::time_point now);
    // When takeDue will next have bytes; time_point::max() when nothing is planned.
    simClock::time_point nextDue() const;
    // One control line ("set NAME VALUE", "release NAME", "silent on|off",
    // "load RULES", "flood SECONDS"); answers "ok" or "error: ...".
    std::string command(std::string_view line, simClock::time_point now);

private:
    struct planned {
        simClock::time_point at;
        std::string bytes;
    };

    void startRules(simRules rules, simClock::time_point now);
    const simRequestRule* takeRequest();
    void answer(const simRequestRule& request, simClock::time_point now);
    std::string render(const simTemplate& message, simClock::time_point now);
    void plan(std::string bytes, simClock::time_point at);
    void takePlanned(simClock::time_point now, std::string& out);
    void takePeriodic(simClock::time_point now, std::string& out);
    void takeFlood(simClock::time_point now, std::string& out);
    bool chance(double percent);
    bool silentAt(simClock::time_point now) const { return silent_ || now < silentUntil_; }

    std::string setValue(std::string_view name, std::string_view number);
    std::string releaseValue(std::string_view name);
    std::string setSilent(std::string_view state);
    std::string load(std::string_view path, simClock::time_point now);
    std::string flood(std::string_view seconds, simClock::time_point now);

    simRules rules_;
    std::vector<simValue> values_;
    std::vector<simClock::time_point> periodicNext_;  // by index into rules_.periodic
    std::vector<planned> planned_;                    // in the order of their times
    std::string received_;
    bool silent_ = false;                 // "silent on"
    simClock::time_point silentUntil_{};  // a request's silence
    simClock::time_point floodUntil_{};
    simClock::time_point floodNext_{};
    std::mt19937 random_;
};

}  // namespace korval
