// gprocessingQueue: posting, serving in order, the lingering that batches polling
// completions, and closing.
#include "drivers/processingQueue.h"

namespace korval {

gprocessingQueue::gprocessingQueue() : thread_([this] { serve(); }) {}

gprocessingQueue::~gprocessingQueue() { close(); }

bool gprocessingQueue::postJob(std::unique_ptr<gjob> job, gjobWait wait) {
    if (wait == gjobWait::untilDone && isQueueThread()) {
        job->run();
        return true;
    }
    std::shared_ptr<gevent> done = wait == gjobWait::untilDone ? job->doneEvent() : nullptr;
    if (!append(std::move(job), false)) return false;
    if (done) done->wait();
    return true;
}

bool gprocessingQueue::postJob(std::function<void()> work, gjobWait wait) {
    return postJob(std::make_unique<gfunctionJob>(std::move(work)), wait);
}

bool gprocessingQueue::postBatched(std::unique_ptr<gjob> job) { return append(std::move(job), true); }

// A batched job leaves a lingering thread alone: the end of the while runs it.
bool gprocessingQueue::append(std::unique_ptr<gjob> job, bool batched) {
    bool wakes = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;  // job is destroyed here, unrun
        jobs_.push_back(std::move(job));
        wakes = !batched || asleep_;
    }
    if (wakes) posted_.notify_one();
    return true;
}

void gprocessingQueue::serve() {
    std::unique_lock lock(mutex_);
    bool ran = false;
    while (!closed_) {
        if (jobs_.empty()) {
            if (ran) {
                posted_.wait_for(lock, batchDelay);
            } else {
                asleep_ = true;
                posted_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
                asleep_ = false;
            }
            ran = false;
            continue;
        }
        std::unique_ptr<gjob> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job->run();
        job.reset();  // outside the lock: it wakes the job's waiter
        lock.lock();
        ran = true;
    }
}

void gprocessingQueue::close() {
    std::deque<std::unique_ptr<gjob>> unrun;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        unrun.swap(jobs_);
    }
    posted_.notify_one();
    if (thread_.joinable() && !isQueueThread()) thread_.join();
}  // unrun jobs are destroyed here, outside the lock, which wakes their waiters

}  // namespace korval
