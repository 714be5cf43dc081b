#include "base/orderedwork.h"

#include <gtest/gtest.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Lets work items wait for one another: Finish(i) marks item i done, and
// WaitFor(i) returns once it is.
class Finished {
public:
    explicit Finished(int count) : done_(count, false) {}
    void Finish(int i) {
        {
            std::lock_guard lock(mutex_);
            done_[i] = true;
        }
        changed_.notify_all();
    }
    void WaitFor(int i) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_[i]; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<bool> done_;
};

}  // namespace

TEST(RunOrdered, DeliversInIndexOrderWhateverOrderWorkFinishes) {
    for (const int threads : {1, 2, 4}) {
        std::vector<int> results(20, -1);
        std::vector<int> delivered;
        Finished done(20);
        const bool finished = RunOrdered(
            20, threads,
            [&](int i) {
                // On several threads each even item waits for the odd one
                // after it, so later items finish first.
                if (threads > 1 && i % 2 == 0) done.WaitFor(i + 1);
                results[i] = i * i;
                done.Finish(i);
            },
            [&](int i) {
                EXPECT_EQ(results[i], i * i);
                delivered.push_back(i);
            });
        EXPECT_TRUE(finished);
        ASSERT_EQ(delivered.size(), 20u) << threads;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(delivered[i], i);
    }
}

TEST(RunOrdered, StopsStartingWorkWhenTheCallerGivesUp) {
    std::atomic<int> started = 0;
    std::atomic<bool> gaveUp = false;
    int delivered = 0;
    const bool finished = RunOrdered(
        1000, 2,
        [&](int i) {
            ++started;
            // Items after the third are held until the caller has given up.
            while (i >= 3 && !gaveUp) std::this_thread::yield();
        },
        [&](int) { ++delivered; },
        [&] {
            gaveUp = delivered >= 3;
            return !gaveUp;
        });
    EXPECT_FALSE(finished);
    EXPECT_EQ(delivered, 3);
    EXPECT_LT(started.load(), 20);
}
