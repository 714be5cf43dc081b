// The worker channel: calls posted from any thread run on the owner's thread
// in each thread's order, CallAndWait is answered there while the worker
// waits, Cancel raises the flag of the work queued so far, Clear drops what
// has not run (also in the middle of a delivery), and Idle comes when all is
// done. Runs under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "base/workerchannel.h"
#include "support/waitforidle.h"

namespace {

using namespace Qt::StringLiterals;

using base::WorkerChannel;
using testsupport::WaitForIdle;

TEST(WorkerChannel, PostsFromSeveralThreadsRunOnTheOwnersThreadInEachThreadsOrder) {
    WorkerChannel channel;
    constexpr int kThreads = 4;
    constexpr int kCalls = 500;
    std::vector<std::vector<int>> seen(kThreads + 1);
    bool allOnOwner = true;
    const auto post = [&](int t) {
        for (int i = 0; i < kCalls; ++i)
            channel.Post([&, t, i] {
                allOnOwner &= QThread::currentThread() == channel.thread();
                seen[t].push_back(i);
            });
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(post, t);
    channel.Run([&] { post(kThreads); });  // and the channel's own worker
    for (std::thread& t : threads) t.join();
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_TRUE(allOnOwner);
    for (const auto& s : seen) {
        ASSERT_EQ(int(s.size()), kCalls);
        for (int i = 0; i < kCalls; ++i) EXPECT_EQ(s[i], i);
    }
}

TEST(WorkerChannel, CallAndWaitIsAnsweredOnTheOwnersThreadInItsPlaceAmongThePosts) {
    WorkerChannel channel;
    QStringList order;
    bool answeredOnOwner = false;
    bool ran = false;
    int answer = 0;
    channel.Run([&] {
        channel.Post([&] { order << u"progress"_s; });
        int asked = 0;
        ran = channel.CallAndWait([&] {
            answeredOnOwner = QThread::currentThread() == channel.thread();
            order << u"question"_s;
            asked = 42;
        });
        answer = asked;  // read on the worker: the call has run
        channel.Post([&] { order << u"after"_s; });
    });
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(answeredOnOwner);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(order, (QStringList{u"progress"_s, u"question"_s, u"after"_s}));
    // On the owner's thread it simply runs.
    bool direct = false;
    EXPECT_TRUE(channel.CallAndWait([&] { direct = true; }));
    EXPECT_TRUE(direct);
}

TEST(WorkerChannel, CancelRaisesTheFlagOfWorkQueuedSoFarOnly) {
    WorkerChannel channel;
    std::atomic<bool> started{false};
    bool firstSawCancel = false;
    bool secondSawCancel = true;
    channel.Run([&] {
        started = true;
        while (!channel.Cancelled()) std::this_thread::yield();
        firstSawCancel = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    channel.Cancel();
    channel.Run([&] { secondSawCancel = channel.Cancelled(); });
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_TRUE(firstSawCancel);
    EXPECT_FALSE(secondSawCancel);
}

TEST(WorkerChannel, ClearDropsWhatHasNotRunEvenDuringADelivery) {
    WorkerChannel channel;
    std::vector<int> ran;
    channel.Post([&] { ran.push_back(1); });
    channel.Post([&] {
        ran.push_back(2);
        channel.Clear();
    });
    channel.Post([&] { ran.push_back(3); });
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    // Cleared before delivery: nothing runs, and later posts still arrive.
    channel.Post([&] { ran.push_back(4); });
    channel.Clear();
    channel.Post([&] { ran.push_back(5); });
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 5}));
}

TEST(WorkerChannel, ClearedWorkNoLongerReachesTheOwnerAndQueuedWorkIsDropped) {
    WorkerChannel channel;
    std::atomic<bool> started{false};
    std::atomic<bool> cleared{false};
    bool answered = true;
    bool staleRan = false;
    bool queuedRan = false;
    channel.Run([&] {
        started = true;
        while (!cleared) std::this_thread::yield();
        channel.Post([&] { staleRan = true; });
        answered = channel.CallAndWait([&] { staleRan = true; });
    });
    channel.Run([&] { queuedRan = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    channel.Clear();
    cleared = true;
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(staleRan);
    EXPECT_FALSE(queuedRan);

    // Work queued after the Clear reaches the owner again.
    bool fresh = false;
    channel.Run([&] { channel.Post([&] { fresh = true; }); });
    ASSERT_TRUE(WaitForIdle(channel));
    EXPECT_TRUE(fresh);
}

TEST(WorkerChannel, WaitForWorkLetsAWaitingQuestionGoUnanswered) {
    WorkerChannel channel;
    bool answered = true;
    bool questionRan = false;
    bool progressRan = false;
    channel.Run([&] {
        answered = channel.CallAndWait([&] { questionRan = true; });
        channel.Post([&] { progressRan = true; });
    });
    // No event is processed here: whether the question was queued before the
    // wait began or comes during it, nobody can answer it.
    channel.WaitForWork();
    EXPECT_FALSE(channel.IsBusy());
    EXPECT_FALSE(answered);
    EXPECT_FALSE(questionRan);
    ASSERT_TRUE(WaitForIdle(channel));  // the progress is still delivered
    EXPECT_TRUE(progressRan);
}

TEST(WorkerChannel, DeliverNowRunsThePostsOfEndedWorkBeforeReturning) {
    WorkerChannel channel;
    QStringList seen;
    channel.Run([&] {
        channel.Post([&] { seen << u"first"_s; });
        channel.Post([&] { seen << u"last"_s; });
    });
    channel.WaitForWork();
    EXPECT_TRUE(seen.isEmpty());
    channel.DeliverNow();
    EXPECT_EQ(seen, (QStringList{u"first"_s, u"last"_s}));
    EXPECT_TRUE(channel.IsIdle());
    QCoreApplication::processEvents();  // the wake already queued finds nothing
    EXPECT_EQ(seen.size(), 2);
}

TEST(WorkerChannel, IdleIsSignalledOnceAllWorkAndCallsAreDone) {
    WorkerChannel channel;
    QSignalSpy idle(&channel, &WorkerChannel::Idle);
    int delivered = 0;
    for (int i = 0; i < 3; ++i) channel.Run([&] { channel.Post([&] { ++delivered; }); });
    EXPECT_FALSE(channel.IsIdle());
    ASSERT_TRUE(idle.wait(120000));
    EXPECT_EQ(delivered, 3);
    EXPECT_TRUE(channel.IsIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(idle.count(), 1);
}

TEST(WorkerChannel, DestroyingCancelsAndWaitsForTheWorkInProgress) {
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    {
        WorkerChannel channel;
        channel.Run([&] {
            started = true;
            while (!channel.Cancelled()) std::this_thread::yield();
            channel.Post([] {});  // dropped: the channel is going
            ended = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    }
    EXPECT_TRUE(ended);
}

}  // namespace
