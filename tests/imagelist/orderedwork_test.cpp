/*
 * Tests RunOrdered, which runs work for each index on the given number of threads and hands each
 * index to the delivery callback in ascending order. It returns whether it finished; an optional
 * callback returning false stops it starting more work.
 */
#include "imagelist/orderedwork.h"

#include <gtest/gtest.h>
#include <QThread>
#include <atomic>
#include <vector>

TEST(RunOrdered, DeliversInIndexOrderWhateverOrderWorkFinishes) {
    for (const int threads : {1, 2, 4}) {
        std::vector<int> results(20, -1);
        std::vector<int> delivered;
        const bool finished = RunOrdered(
            20, threads,
            [&](int i) {
                // Early items take longest, so later ones finish first.
                QThread::usleep((20 - i) * 300);
                results[i] = i * i;
            },
            [&](int i) {
                // Each index is delivered only after its own work has written its result.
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
    int delivered = 0;
    const bool finished = RunOrdered(
        1000, 2,
        [&](int) {
            ++started;
            QThread::usleep(500);
        },
        [&](int) { ++delivered; }, [&] { return delivered < 3; });
    EXPECT_FALSE(finished);
    EXPECT_EQ(delivered, 3);
    // With three delivered on two threads, far fewer than the 1000 items were started.
    EXPECT_LT(started.load(), 20);
}
