// gqueueObject and gqueue: an intrusive queue whose objects link themselves in.
// New objects go in at the head; the tail is the oldest. The queue's manual-reset
// event is signalled while it holds something, so a consumer can sleep on it.
// The queue is changed under its owner's lock.
#pragma once

#include "foundation/gevent.h"

namespace korval {

class gqueueObject;

class gqueue {
public:
    gqueueObject* head() const { return head_; }  // newest
    gqueueObject* tail() const { return tail_; }  // oldest
    bool isEmpty() const { return head_ == nullptr; }
    const gevent& notEmpty() const { return notEmpty_; }

private:
    friend class gqueueObject;
    gqueueObject* head_ = nullptr;
    gqueueObject* tail_ = nullptr;
    gevent notEmpty_;
};

class gqueueObject {
public:
    gqueueObject() = default;
    gqueueObject(const gqueueObject&) = delete;
    gqueueObject& operator=(const gqueueObject&) = delete;
    virtual ~gqueueObject() { remove(); }

    void queue(gqueue& q);  // throws when already queued
    void remove();          // does nothing when not queued
    gqueue* queuedIn() const { return queue_; }
    gqueueObject* newer() const { return newer_; }
    gqueueObject* older() const { return older_; }

private:
    gqueue* queue_ = nullptr;
    gqueueObject* newer_ = nullptr;  // towards the head
    gqueueObject* older_ = nullptr;  // towards the tail
};

}  // namespace korval
