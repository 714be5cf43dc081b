#include "platform/stopsignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <initializer_list>

namespace platform {
namespace {

// Lock-free, so that the handler may set it and any thread may read it.
std::atomic<bool> stopSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free);
// The write end of the pipe that wakes an event loop; -1 when none listens.
std::atomic<int> wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int) {
    stopSignal = true;
    if (const int fd = wakeFd; fd >= 0) {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
        errno = saved;
    }
}

// The read end of the wake-up pipe, watched by the event loop; the pipe is
// closed, and the signal handler stops writing to it, when it goes.
class WakePipe : public QSocketNotifier {
public:
    WakePipe(int readFd, int writeFd, QObject* parent)
        : QSocketNotifier(readFd, QSocketNotifier::Read, parent), writeFd_(writeFd) {}
    ~WakePipe() override {
        wakeFd = -1;
        setEnabled(false);
        ::close(writeFd_);
        ::close(int(socket()));
    }
    void Drain() {
        char bytes[64];
        while (::read(int(socket()), bytes, sizeof bytes) > 0) {
        }
    }

private:
    int writeFd_;
};

}  // namespace

void CatchStopSignals() {
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}

bool StopSignalReceived() {
    return stopSignal;
}

void RequestStop() {
    stopSignal = true;
}

void NotifyStopSignals(QObject* context, std::function<void()> onSignal) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        CatchStopSignals();  // recorded at least
        return;
    }
    auto* notifier = new WakePipe(fds[0], fds[1], context);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, onSignal = std::move(onSignal)] {
                         notifier->Drain();
                         onSignal();
                     });
    wakeFd = fds[1];
    CatchStopSignals();
}

bool StandardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace platform
