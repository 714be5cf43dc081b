#include "base/workerchannel.h"

#include <QThread>
#include <cassert>
#include <utility>

namespace base {

namespace {

// The channel whose worker is the calling thread, if any.
thread_local const WorkerChannel* t_workerOf = nullptr;

}  // namespace

WorkerChannel::WorkerChannel(QObject* parent) : QObject(parent) {}

WorkerChannel::~WorkerChannel() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        ++cancelEpoch_;
        ++clearEpoch_;
        work_.clear();
        DropCallsLocked();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void WorkerChannel::Run(std::function<void()> work) {
    assert(QThread::currentThread() == thread());
    {
        std::lock_guard lock(mutex_);
        work_.push_back({std::move(work), cancelEpoch_, clearEpoch_});
        idleAnnounced_ = false;
    }
    changed_.notify_all();
    if (!worker_.joinable()) worker_ = std::thread([this] { WorkerLoop(); });
}

void WorkerChannel::WorkerLoop() {
    t_workerOf = this;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !work_.empty(); });
        if (stopping_) return;
        Work work = std::move(work_.front());
        work_.pop_front();
        running_ = true;
        runningCancelEpoch_ = work.cancelEpoch;
        runningClearEpoch_ = work.clearEpoch;
        lock.unlock();
        work.run();
        work.run = nullptr;  // its captures go before the owner hears of the end
        lock.lock();
        running_ = false;
        changed_.notify_all();            // for WaitForWork
        if (work_.empty()) WakeLocked();  // so the owner can announce Idle
    }
}

// Worker thread, under the lock: the running work was cleared.
bool WorkerChannel::StaleLocked() const {
    return t_workerOf == this && running_ && runningClearEpoch_ < clearEpoch_;
}

void WorkerChannel::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    if (stopping_ || StaleLocked()) return;
    calls_.push_back({std::move(call), nullptr});
    idleAnnounced_ = false;
    WakeLocked();
}

bool WorkerChannel::CallAndWait(std::function<void()> call) {
    if (QThread::currentThread() == thread()) {
        call();
        return true;
    }
    CallState state = CallState::Waiting;
    std::unique_lock lock(mutex_);
    if (stopping_ || ownerWaiting_ || StaleLocked()) return false;
    calls_.push_back({std::move(call), &state});
    idleAnnounced_ = false;
    WakeLocked();
    changed_.wait(lock, [&] { return state != CallState::Waiting; });
    return state == CallState::Done;
}

void WorkerChannel::Cancel() {
    std::lock_guard lock(mutex_);
    ++cancelEpoch_;
}

bool WorkerChannel::Cancelled() const {
    std::lock_guard lock(mutex_);
    return stopping_ || runningCancelEpoch_ < cancelEpoch_;
}

void WorkerChannel::Clear() {
    assert(QThread::currentThread() == thread());
    {
        std::lock_guard lock(mutex_);
        ++clearEpoch_;
        work_.clear();
        DropCallsLocked();
        WakeLocked();  // announces Idle if nothing runs
    }
    changed_.notify_all();
}

// Under the lock: forgets every call not yet run; a worker waiting for one
// of them is let go (the caller notifies).
void WorkerChannel::DropCallsLocked() {
    for (Call& call : calls_)
        if (call.state) *call.state = CallState::Dropped;
    calls_.clear();
}

void WorkerChannel::WaitForWork() {
    assert(QThread::currentThread() == thread());
    std::unique_lock lock(mutex_);
    ownerWaiting_ = true;
    // Questions already queued can't be answered while the owner waits.
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (it->state) {
            *it->state = CallState::Dropped;
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    changed_.notify_all();
    changed_.wait(lock, [this] { return work_.empty() && !running_; });
    ownerWaiting_ = false;
}

void WorkerChannel::DeliverNow() {
    assert(QThread::currentThread() == thread());
    Deliver();
}

bool WorkerChannel::IsBusy() const {
    std::lock_guard lock(mutex_);
    return running_ || !work_.empty();
}

bool WorkerChannel::IsIdle() const {
    std::lock_guard lock(mutex_);
    return IdleLocked();
}

bool WorkerChannel::IdleLocked() const {
    return !running_ && work_.empty() && calls_.empty();
}

void WorkerChannel::WakeLocked() {
    if (wakePending_ || stopping_) return;
    wakePending_ = true;
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

// Runs the calls that were waiting when it began, one at a time and without
// the lock, so a call may post, clear or cancel; later ones get a wake of
// their own and the event loop gets its turn in between.
void WorkerChannel::Deliver() {
    std::unique_lock lock(mutex_);
    wakePending_ = false;
    for (auto waiting = calls_.size(); waiting > 0 && !calls_.empty(); --waiting) {
        Call call = std::move(calls_.front());
        calls_.pop_front();
        lock.unlock();
        call.run();
        call.run = nullptr;
        lock.lock();
        if (call.state) {
            *call.state = CallState::Done;
            changed_.notify_all();
        }
    }
    if (!calls_.empty()) {
        WakeLocked();
        return;
    }
    if (!IdleLocked() || idleAnnounced_) return;
    idleAnnounced_ = true;
    lock.unlock();
    emit Idle();
}

}  // namespace base
