// The mailbox that carries calls from worker threads to the user-interface
// thread: every call runs there, in the order each thread posted them, and
// Clear drops what has not run yet, also from inside a delivery.
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <thread>
#include <vector>

#include "ui/threadmailbox.h"

namespace {

TEST(ThreadMailbox, CallsFromSeveralThreadsRunOnTheOwnersThreadInEachThreadsOrder) {
    ThreadMailbox mailbox;
    constexpr int kThreads = 4;
    constexpr int kCalls = 500;
    std::vector<std::vector<int>> seen(kThreads);
    bool allOnOwner = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < kCalls; ++i)
                mailbox.Post([&, t, i] {
                    allOnOwner &= QThread::currentThread() == mailbox.thread();
                    seen[t].push_back(i);
                });
        });
    for (std::thread& w : workers) w.join();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (const auto& s : seen)
            if (int(s.size()) < kCalls) return false;
        return true;
    }));
    EXPECT_TRUE(allOnOwner);
    for (const auto& s : seen) {
        ASSERT_EQ(int(s.size()), kCalls);
        for (int i = 0; i < kCalls; ++i) EXPECT_EQ(s[i], i);
    }
}

TEST(ThreadMailbox, ClearDropsWhatHasNotRunEvenDuringADelivery) {
    ThreadMailbox mailbox;
    std::vector<int> ran;
    mailbox.Post([&] { ran.push_back(1); });
    mailbox.Post([&] {
        ran.push_back(2);
        mailbox.Clear();
    });
    mailbox.Post([&] { ran.push_back(3); });
    QTest::qWait(50);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    // Cleared before delivery: nothing runs, and later posts still arrive.
    mailbox.Post([&] { ran.push_back(4); });
    mailbox.Clear();
    mailbox.Post([&] { ran.push_back(5); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 5}));
}

}  // namespace
