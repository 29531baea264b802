// gprocessingQueue: the process-wide queue of jobs that change register state
// (decoding replies, error states, activity changes, program starts), served in
// posting order by one thread of its own, so those changes never overlap.
//
// Threads: any thread posts; the queue's thread runs each job and then destroys
// it. A poster that waits sleeps on the job's done event; a job run on the queue's
// own thread that posts with a wait runs the new job at once instead (waiting
// there would never end). Once closed, the queue destroys posted jobs unrun and
// wakes their waiters.
//
// Waking: after running jobs the thread lingers for batchDelay before it sleeps
// for good. A batched post (the stream of a port's polling completions) wakes the
// thread only from that last sleep; while it lingers, batched jobs wait for the
// end of the while and then run together, so a busy port costs one wake-up a
// batch instead of one a transaction. Any other post wakes the thread at once, and
// runs after the batched jobs posted before it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/gevent.h"

namespace korval {

class gjob {
public:
    gjob() = default;
    virtual ~gjob() {
        if (done_) done_->set();
    }
    gjob(const gjob&) = delete;
    gjob& operator=(const gjob&) = delete;

    virtual void run() = 0;
    // Signalled once the job has run, or was destroyed unrun. Made on the first
    // call, which must come before the job is posted: most jobs are never waited
    // for, and an event for each would cost the queue more than many jobs do.
    std::shared_ptr<gevent> doneEvent() {
        if (!done_) done_ = std::make_shared<gevent>();
        return done_;
    }

private:
    std::shared_ptr<gevent> done_;
};

// A job made of a function.
class gfunctionJob final : public gjob {
public:
    explicit gfunctionJob(std::function<void()> work) : work_(std::move(work)) {}
    void run() override { work_(); }

private:
    std::function<void()> work_;
};

enum class gjobWait { no, untilDone };

// How long a batched job may wait for the queue's thread.
inline constexpr std::chrono::microseconds batchDelay{500};

class gprocessingQueue {
public:
    gprocessingQueue();  // starts the queue's thread
    ~gprocessingQueue();  // closes
    gprocessingQueue(const gprocessingQueue&) = delete;
    gprocessingQueue& operator=(const gprocessingQueue&) = delete;

    // False when the queue is closed: the job was destroyed unrun.
    bool postJob(std::unique_ptr<gjob> job, gjobWait wait = gjobWait::no);
    bool postJob(std::function<void()> work, gjobWait wait = gjobWait::no);
    // Posts a job that may run up to batchDelay late (see the waking above).
    bool postBatched(std::unique_ptr<gjob> job);
    // Lets the job running finish, destroys the others unrun and joins the thread.
    void close();
    bool isQueueThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    bool append(std::unique_ptr<gjob> job, bool batched);
    void serve();

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::unique_ptr<gjob>> jobs_;  // under mutex_
    bool closed_ = false;                     // under mutex_
    bool asleep_ = false;  // under mutex_; the thread sleeps until a post, not lingering
    std::thread thread_;
};

}  // namespace korval
