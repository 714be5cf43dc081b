#include "ui/threadmailbox.h"

#include <utility>

ThreadMailbox::ThreadMailbox(QObject* parent) : QObject(parent) {}

void ThreadMailbox::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    WakeLocked();
}

void ThreadMailbox::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void ThreadMailbox::WakeLocked() {
    if (wakePending_) return;
    wakePending_ = true;
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

// Runs the calls that were waiting when it began, one at a time and without
// the lock, so a call may post or clear; later ones get a wake of their own
// and the event loop gets its turn in between.
void ThreadMailbox::Deliver() {
    std::unique_lock lock(mutex_);
    wakePending_ = false;
    for (auto waiting = calls_.size(); waiting > 0 && !calls_.empty(); --waiting) {
        std::function<void()> call = std::move(calls_.front());
        calls_.pop_front();
        lock.unlock();
        call();
        lock.lock();
    }
    if (!calls_.empty()) WakeLocked();
}
