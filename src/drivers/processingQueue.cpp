// gprocessingQueue: posting, serving in order, and closing.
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
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;  // job is destroyed here, unrun
        jobs_.push_back(std::move(job));
    }
    posted_.notify_one();
    if (done) done->wait();
    return true;
}

bool gprocessingQueue::postJob(std::function<void()> work, gjobWait wait) {
    return postJob(std::make_unique<gfunctionJob>(std::move(work)), wait);
}

void gprocessingQueue::serve() {
    for (;;) {
        std::unique_ptr<gjob> job;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
            if (closed_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job->run();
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
