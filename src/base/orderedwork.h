#pragma once

#include <functional>

// Runs work(i) for every i from 0 to count - 1 on up to `threads` worker
// threads (0: one per core) and calls deliver(i) on the calling thread in
// index order, each as soon as work(0..i) have finished. keepGoing() is
// polled on the calling thread before each delivery (also after the item is
// done) and while waiting; when it returns false no further work starts, the
// running items finish and the call returns false. work must not throw; it runs while the calling
// thread delivers earlier results.
bool RunOrdered(int count, int threads, const std::function<void(int)>& work,
                const std::function<void(int)>& deliver,
                const std::function<bool()>& keepGoing = {});
