// gdecodingTime: the processor time the processing queue spent decoding what one
// driver answered on one port (its replies' and messages' fields), in nanoseconds
// of the decoding thread's CPU time. Added on the queue's thread, read from any
// thread; the jobs that add to it share it, so it outlives the engine for them.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace korval {

// The calling thread's CPU time so far; 0 when the clock cannot be read.
int64_t threadCpuNanoseconds();

class gdecodingTime {
public:
    // Runs decode and adds the processor time the calling thread spent in it.
    template <class Decode>
    void measure(Decode&& decode) {
        int64_t before = threadCpuNanoseconds();
        decode();
        // A total orders nothing else: relaxed is enough.
        total_.fetch_add(std::max<int64_t>(0, threadCpuNanoseconds() - before), std::memory_order_relaxed);
    }
    int64_t nanoseconds() const { return total_.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> total_{0};
};

}  // namespace korval
