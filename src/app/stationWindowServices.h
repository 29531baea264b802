// What the windows of the "Station" menu (ports and drivers, capture, performance)
// work with: the loaded station, the runtime that runs it, and the operator
// interface that shows their refusals. All outlive the windows: the windows close
// as the station closes.
#pragma once

namespace korval {

class goperatorInterface;
class gstation;
class gstationRuntime;

struct gstationWindowServices {
    gstation& station;
    gstationRuntime& runtime;
    goperatorInterface& ui;
};

}  // namespace korval
