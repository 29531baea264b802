// countObjects: the object counts of a loaded station.
#include "station/stationCounts.h"

#include "registers/register.h"

namespace korval {

std::vector<std::pair<const char*, uint32_t>> countObjects(gstation& station) {
    // Counts by register class in the order bistate, digital, analog, other.
    uint32_t byClass[4] = {};
    station.registers().forEach([&](gregister& r) {
        switch (r.recordType()->kind()) {
            case grecordKind::bistateRegister: ++byClass[0]; break;
            case grecordKind::digitalRegister: ++byClass[1]; break;
            case grecordKind::analogRegister: ++byClass[2]; break;
            // Any register kind other than the first three is counted as string.
            default: ++byClass[3]; break;
        }
    });
    // The pairs come in a fixed order, with registers split by class between masks and parameters,
    // so a report lists them the same way each time.
    return {
        {"ports", station.ports().count()},         {"drivers", station.drivers().count()},
        {"masks", station.masks().count()},         {"bistate", byClass[0]},
        {"digital", byClass[1]},                    {"analog", byClass[2]},
        {"string", byClass[3]},                     {"parameters", station.parameters().count()},
        {"programs", station.programs().count()},   {"requests", station.requests().count()},
        {"screens", station.screens().count()},
    };
}

}  // namespace korval
