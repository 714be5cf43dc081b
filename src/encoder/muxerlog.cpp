#include "encoder/muxerlog.h"

#include <fcntl.h>
#include <unistd.h>
#ifndef _WIN32
#include <pthread.h>
#endif

#include <cerrno>
#include <csignal>
#include <string_view>

#include "encoder/fdio.h"

namespace encoder {

namespace {

// What ffmpeg prints when the end of the output file could not be written.
constexpr std::string_view kUnfinishedReports[] = {"Error writing trailer of ",
                                                   "Error closing file "};
// Enough of the text before a new piece to find a report that the pieces split.
constexpr std::size_t kKeptText = 64;

}  // namespace

MuxerLog::~MuxerLog() {
    Finish();
    for (int& fd : fds_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool MuxerLog::Open(std::string& error) {
    if (MakePipe(fds_)) return true;
    fds_[0] = fds_[1] = -1;
    error = "could not create a pipe";
    return false;
}

void MuxerLog::Start() {
    close(fds_[1]);
    fds_[1] = -1;
#ifdef _WIN32
    thread_ = std::thread(&MuxerLog::PassOn, this);
#else
    // The stop signals must interrupt the main thread's blocking calls, so the thread never
    // takes them: it starts with them blocked.
    sigset_t stops;
    sigset_t previous;
    sigemptyset(&stops);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    thread_ = std::thread(&MuxerLog::PassOn, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
}

void MuxerLog::Finish() {
    if (thread_.joinable()) thread_.join();
}

void MuxerLog::PassOn() {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds_[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // The stop signals are blocked on this thread, so only a failed write ends this.
        std::string ignored;
        WriteFully(STDERR_FILENO, buffer, static_cast<std::size_t>(n), ignored);
        text.append(buffer, static_cast<std::size_t>(n));
        for (const std::string_view report : kUnfinishedReports) {
            if (text.find(report) != std::string::npos) unfinished_ = true;
        }
        if (text.size() > kKeptText) text.erase(0, text.size() - kKeptText);
    }
}

}  // namespace encoder
