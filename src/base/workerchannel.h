#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace base {

// The one hand-over between a worker thread and the thread that owns it (the
// thread this object lives on, the user-interface thread in the program).
//
// Run() queues work for the channel's own worker thread, one piece at a time
// in the order queued. From there, Post() hands calls back to the owner's
// thread, where they run in the order posted (progress, results in batches,
// log lines), and CallAndWait() hands over a call that must show something
// and waits for it, so that questions and boxes keep their order.
//
// Cancel() raises a stop flag that the work polls with Cancelled(); Clear()
// drops what has not run yet; Idle() is signalled when nothing is queued or
// running. Everything crossing threads goes through one std::mutex and
// condition variable, which ThreadSanitizer can follow (it can't see into
// Qt's own event queue): a queued call by name only wakes the owner's thread.
class WorkerChannel : public QObject {
    Q_OBJECT
public:
    explicit WorkerChannel(QObject* parent = nullptr);
    // Cancels and clears everything and waits for the work in progress to end.
    ~WorkerChannel() override;

    // Owner's thread: queues work for the worker thread.
    void Run(std::function<void()> work);

    // Any thread: runs call on the owner's thread after every call posted
    // before it. Dropped when the work posting it was cleared.
    void Post(std::function<void()> call);
    // Worker thread (on the owner's thread it just runs the call): runs call
    // on the owner's thread and returns once it has run. Returns false, with
    // the call not run, when it was dropped: by Clear(), or because the owner
    // is in WaitForWork() and can't answer.
    bool CallAndWait(std::function<void()> call);

    // Any thread: raises the stop flag of the work queued so far, running or
    // waiting; work queued afterwards starts with the flag down.
    void Cancel();
    // Worker thread: true once the work that is running was cancelled.
    bool Cancelled() const;

    // Owner's thread: drops the work not yet started and every call not yet
    // run (also the rest of a delivery under way), and whatever the work
    // queued so far posts from now on; its CallAndWait returns false.
    void Clear();

    // Owner's thread: returns once no work is queued or running. Meanwhile a
    // CallAndWait returns false at once; posted calls stay queued.
    void WaitForWork();
    // Owner's thread: runs the calls waiting to be delivered now, in order, as
    // the event loop would; after WaitForWork, so that the work's last posts
    // have run before the owner goes on.
    void DeliverNow();

    // Owner's thread: work is queued or running.
    bool IsBusy() const;
    // Owner's thread: no work is queued or running and no call waits to run.
    bool IsIdle() const;

signals:
    // On the owner's thread, each time the channel has become idle.
    void Idle();

private:
    enum class CallState { Waiting, Done, Dropped };
    struct Work {
        std::function<void()> run;
        std::uint64_t cancelEpoch;
        std::uint64_t clearEpoch;
    };
    struct Call {
        std::function<void()> run;
        CallState* state = nullptr;  // set when the worker waits for the call
    };

    void WorkerLoop();
    bool StaleLocked() const;
    bool IdleLocked() const;
    void DropCallsLocked();
    void WakeLocked();
    Q_INVOKABLE void Deliver();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // Everything below is guarded by mutex_.
    std::deque<Work> work_;
    std::deque<Call> calls_;
    bool running_ = false;  // a piece of work is running
    std::uint64_t runningCancelEpoch_ = 0;
    std::uint64_t runningClearEpoch_ = 0;
    std::uint64_t cancelEpoch_ = 0;  // raised by Cancel
    std::uint64_t clearEpoch_ = 0;   // raised by Clear
    bool ownerWaiting_ = false;      // in WaitForWork
    bool stopping_ = false;          // the destructor runs
    bool wakePending_ = false;       // a Deliver is on its way
    bool idleAnnounced_ = true;
    std::thread worker_;  // started and joined on the owner's thread
};

}  // namespace base
