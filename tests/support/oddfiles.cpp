/*
 * POSIX helpers for tests on named pipes and on file names that are not UTF-8. They also provide a
 * watchdog that runs a possibly blocking call on a worker thread and, after a minute, keeps
 * calling an unblock function until the call returns.
 */
#include "support/oddfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace testsupport {

bool MakeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

void ReleaseFifoReaders(const QString& path) {
    // O_NONBLOCK makes the open fail at once when no reader is there, instead of waiting for one.
    // With a reader, opening and closing gives it end of file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}

FileNamedByBytes::FileNamedByBytes(QByteArray path, const QByteArray& bytes)
    : path_(std::move(path)) {
    // O_EXCL makes the open fail when the name already exists, leaving IsWritten false.
    const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool complete = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    written_ = ::close(fd) == 0 && complete;
}

FileNamedByBytes::~FileNamedByBytes() {
    ::unlink(path_.constData());
}

bool ReturnsWithoutHanging(const std::function<void()>& call,
                           const std::function<void()>& unblock) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread worker([&] {
        call();
        done.set_value();
    });
    // The worker refers to done, so it must be joined before returning; the join waits for as long
    // as the call takes after the last unblock.
    const bool inTime = finished.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    // A reader waiting for a writer needs a few tries: the writer's open
    // only succeeds while the reader is there.
    while (!inTime &&
           finished.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        unblock();
    worker.join();
    return inTime;
}

}  // namespace testsupport
