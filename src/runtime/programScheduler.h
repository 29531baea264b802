// gprogramScheduler: the thread that starts the station's programs by the clock:
// those with a SCHEDULE when the local time reaches one of their times of day (on
// their weekdays), those with an INTERVAL once every period from the start.
//
// Threads: start and stop from the runtime's owner; the scheduler's one thread only
// reads the programs and calls the start function.
#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "foundation/gevent.h"

namespace korval {

class gprogram;
class gstation;

class gprogramScheduler {
public:
    using starter = std::function<void(const gprogram&)>;
    gprogramScheduler(gstation& station, starter start);
    ~gprogramScheduler();  // stops
    gprogramScheduler(const gprogramScheduler&) = delete;
    gprogramScheduler& operator=(const gprogramScheduler&) = delete;

    // No thread when no program runs by the clock.
    void start();
    void stop();

private:
    struct intervalProgram {
        const gprogram* program;
        std::chrono::steady_clock::time_point next;
    };
    void run();

    gstation& station_;
    starter start_;
    std::vector<const gprogram*> scheduled_;
    std::vector<intervalProgram> intervals_;
    gevent stopping_;
    std::thread thread_;
};

}  // namespace korval
