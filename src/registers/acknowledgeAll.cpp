// acknowledgeAll: the job that walks the register table.
#include "registers/acknowledgeAll.h"

#include <memory>

#include "registers/register.h"
#include "registers/registerContext.h"
#include "registers/registerObserver.h"

namespace korval {

std::future<void> acknowledgeAll(gregisterContext& station) {
    // The promise is shared so the posted job keeps it alive after this function returns; station
    // is captured by reference and must outlive the job.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    station.registerObserver().post([&station, done] {
        station.registers().forEach([](gregister& r) { r.acknowledge(); });
        done->set_value();
    });
    return finished;
}

}  // namespace korval
