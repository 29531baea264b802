// acknowledgeAll: acknowledges every register of a station, in the order of its
// register table, as one job on the processing queue (the uplink's command 'A'
// waits for it).
#pragma once

#include <future>

namespace korval {

class gregisterContext;

// Posts the job; the future is ready once every register was acknowledged.
std::future<void> acknowledgeAll(gregisterContext& station);

}  // namespace korval
