#pragma once

#include <QElapsedTimer>
#include <QList>
#include <functional>
#include <utility>
#include <vector>

#include "base/orderedwork.h"

// Makes make(i) for every i from 0 to count - 1 on the engine's ordered
// workers (several files at a time) and hands the results to send(batch) in
// index order, a batch at a time: whenever batchMs have passed since the last
// one, also while waiting for the next result, so that a slow file doesn't
// hold back those before it. keepGoing() is polled as RunOrdered does; once
// it says no, nothing more is made or sent. Returns true when every result
// was sent.
template <typename Result>
bool RunOrderedInBatches(int count, const std::function<Result(int)>& make,
                         const std::function<void(QList<Result>)>& send,
                         const std::function<bool()>& keepGoing, int batchMs = 40) {
    std::vector<Result> results(count);
    QList<Result> batch;
    QElapsedTimer sinceSent;
    sinceSent.start();
    const auto sendBatch = [&] {
        if (batch.isEmpty()) return;
        send(std::exchange(batch, {}));
        sinceSent.restart();
    };
    const bool completed = RunOrdered(
        count, 0, [&](int i) { results[i] = make(i); },
        [&](int i) {
            batch.append(std::move(results[i]));
            if (sinceSent.elapsed() >= batchMs) sendBatch();
        },
        [&] {
            if (sinceSent.elapsed() >= batchMs) sendBatch();
            return keepGoing();
        });
    if (!completed || !keepGoing()) return false;
    sendBatch();
    return true;
}
