#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <time.h>

#include <algorithm>

// A 1 ms precise timer: the longest gap between its ticks, less the interval,
// is the longest the thread was kept from its event loop. The thread's CPU
// time over that gap tells work on it apart from waiting for a core on a
// loaded machine.
class BusyMeter {
public:
    BusyMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
    }
    void Start() {
        longestNs_ = longestCpuNs_ = mostCpuNs_ = 0;
        clock_.start();
        last_ = 0;
        lastCpu_ = ThreadCpuNs();
        timer_.start();
    }
    // Also closes the stretch a blocking call leaves open.
    void Stop() {
        Tick();
        timer_.stop();
    }
    double LongestMs() const { return std::max<qint64>(longestNs_ - 1'000'000, 0) / 1e6; }
    double LongestCpuMs() const { return longestCpuNs_ / 1e6; }
    // The most CPU time the thread spent between two ticks: its longest
    // stretch of work, whatever the load.
    double MostCpuMs() const { return mostCpuNs_ / 1e6; }

private:
    static qint64 ThreadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    void Tick() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 cpu = ThreadCpuNs();
        if (now - last_ > longestNs_) {
            longestNs_ = now - last_;
            longestCpuNs_ = cpu - lastCpu_;
        }
        mostCpuNs_ = std::max(mostCpuNs_, cpu - lastCpu_);
        last_ = now;
        lastCpu_ = cpu;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longestNs_ = 0;
    qint64 longestCpuNs_ = 0;
    qint64 mostCpuNs_ = 0;
};
