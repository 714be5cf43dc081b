#pragma once

#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

// Carries calls from worker threads to this object's thread, where they run
// in the order posted. The calls wait in a queue under a std::mutex and one
// queued call by name wakes the receiving thread, so the hand-over is one that
// ThreadSanitizer can follow (it can't see into Qt's own event queue).
class ThreadMailbox : public QObject {
    Q_OBJECT
public:
    explicit ThreadMailbox(QObject* parent = nullptr);

    // Any thread: runs call later on this object's thread.
    void Post(std::function<void()> call);
    // This object's thread: drops every call not yet run, also the rest of a
    // delivery that is under way.
    void Clear();

private:
    Q_INVOKABLE void Deliver();
    void WakeLocked();

    std::mutex mutex_;
    std::deque<std::function<void()>> calls_;  // guarded by mutex_
    bool wakePending_ = false;                 // guarded by mutex_
};
