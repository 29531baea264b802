// gqueueObject: linking in at the head and unlinking from anywhere.
#include "foundation/gqueueObject.h"

namespace korval {

void gqueueObject::queue(gqueue& q) {
    if (queue_) throw "object already queued in gqueueObject::queue()";
    queue_ = &q;
    newer_ = nullptr;
    older_ = q.head_;
    if (q.head_) {
        q.head_->newer_ = this;
        q.head_ = this;
    } else {
        // An empty queue takes this object as both head and tail. The event is set only on this
        // step from empty to non-empty and stays set after it.
        q.head_ = q.tail_ = this;
        q.notEmpty_.set();
    }
}

void gqueueObject::remove() {
    if (!queue_) return;
    gqueue& q = *queue_;
    if (newer_) newer_->older_ = older_; else q.head_ = older_;
    if (older_) older_->newer_ = newer_; else q.tail_ = newer_;
    // The last object leaving resets the event.
    if (!q.head_) q.notEmpty_.reset();
    queue_ = nullptr;
    newer_ = older_ = nullptr;
}

}  // namespace korval
