#include "base/orderedwork.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Shared {
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<char> done;
    int next = 0;
    bool stop = false;
};

// Stops the workers from taking more items whenever the caller leaves
// RunOrdered, also by an exception from deliver.
struct StopOnExit {
    Shared& shared;
    ~StopOnExit() {
        std::lock_guard lock(shared.mutex);
        shared.stop = true;
    }
};

}  // namespace

bool RunOrdered(int count, int threads, const std::function<void(int)>& work,
                const std::function<void(int)>& deliver, const std::function<bool()>& keepGoing) {
    if (count <= 0) return true;
    if (threads <= 0) threads = QThread::idealThreadCount();
    threads = std::clamp(threads, 1, count);

    Shared shared;
    shared.done.assign(count, 0);
    const auto worker = [&] {
        for (;;) {
            int index;
            {
                std::lock_guard lock(shared.mutex);
                if (shared.stop || shared.next >= count) return;
                index = shared.next++;
            }
            work(index);
            {
                std::lock_guard lock(shared.mutex);
                shared.done[index] = 1;
            }
            shared.finished.notify_all();
        }
    };
    // Declared before the guard so that the threads are joined after it has
    // told them to stop.
    std::vector<std::jthread> pool;
    StopOnExit stopOnExit{shared};
    for (int i = 0; i < threads; ++i) pool.emplace_back(worker);

    using namespace std::chrono_literals;
    for (int index = 0; index < count; ++index) {
        // Asked once more when the item is ready: work that saw the caller
        // give up may have cut its item short, and such a result is never
        // delivered.
        for (bool ready = false;;) {
            if (keepGoing && !keepGoing()) return false;
            if (ready) break;
            std::unique_lock lock(shared.mutex);
            ready = shared.finished.wait_for(lock, 20ms, [&] { return shared.done[index] != 0; });
        }
        deliver(index);
    }
    return true;
}
