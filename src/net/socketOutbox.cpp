// fsocketOutbox: whole messages queued under one lock, sent by one writer thread.
#include "net/socketOutbox.h"

namespace korval {

fsocketOutbox::fsocketOutbox(fsocketStream& stream, size_t limit)
    : stream_(stream), limit_(limit), writer_([this] { send(); }) {}

fsocketOutbox::~fsocketOutbox() {
    close();
    // close wakes the writer's wait and shuts the stream down, so join returns even when the
    // writer was blocked in a write.
    writer_.join();
}

gpostResult fsocketOutbox::post(std::span<const uint8_t> message) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return gpostResult::closed;
        // Bytes the writer is sending still count: with limit 1000, 600 queued and 300 being sent,
        // a 200-byte message makes 1100 and is refused.
        if (queued_.size() + sending_ + message.size() <= limit_) {
            queued_.insert(queued_.end(), message.begin(), message.end());
            changed_.notify_all();
            return gpostResult::queued;
        }
    }
    // close takes the lock itself, so it runs after the scope above released it.
    close();
    return gpostResult::closed;
}

void fsocketOutbox::allow(size_t extra) {
    std::lock_guard lock(mutex_);
    limit_ += extra;
}

bool fsocketOutbox::drain(fsocketStream::clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    changed_.wait_until(lock, deadline, [&] { return closed_ || (queued_.empty() && sending_ == 0); });
    return !closed_ && queued_.empty() && sending_ == 0;
}

void fsocketOutbox::close() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        changed_.notify_all();
    }
    // Outside the lock, so posting threads are not held while the stream shuts down.
    stream_.shutdown();
}

bool fsocketOutbox::isClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void fsocketOutbox::send() {
    std::vector<uint8_t> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The previous batch is done: clearing sending_ and notifying lets drain see the
            // outbox empty.
            sending_ = 0;
            changed_.notify_all();
            changed_.wait(lock, [&] { return closed_ || !queued_.empty(); });
            if (closed_) return;
            // The swap hands the queue to the writer and gives queued_ the emptied buffer of the
            // last batch to reuse.
            batch.swap(queued_);
            queued_.clear();
            sending_ = batch.size();
        }
        try {
            // Written without the lock, so posts go on meanwhile.
            stream_.write(batch.data(), uint32_t(batch.size()));
        } catch (fsocketError) {
            close();
            return;
        }
        batch.clear();
    }
}

}  // namespace korval
