#include "platform/outputpipe.h"

#include <fcntl.h>
#include <io.h>

#include <QElapsedTimer>

#include "platform/wintext.h"

namespace platform {
namespace {

constexpr DWORD kPipeBytes = 64 * 1024;
constexpr DWORD kPollSliceMs = 10;

// The C runtime descriptor for a pipe end, which then owns the handle.
int DescriptorOf(HANDLE handle, int mode) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), mode | _O_BINARY);
    if (fd < 0) ::CloseHandle(handle);
    return fd;
}

}  // namespace

// Neither end is inheritable: a child gets a copy of the write end on its
// standard streams (ConsoleProcess), and nothing else leaks into it.
OutputPipe::OutputPipe() {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, nullptr, kPipeBytes)) return;
    readFd_ = DescriptorOf(readEnd, _O_RDONLY);
    writeFd_ = DescriptorOf(writeEnd, _O_WRONLY);
    if (readFd_ < 0 || writeFd_ < 0) {
        if (readFd_ >= 0) ::_close(readFd_);
        if (writeFd_ >= 0) ::_close(writeFd_);
        readFd_ = writeFd_ = -1;
    }
}

OutputPipe::~OutputPipe() {
    CloseWriteEnd();
    if (readFd_ >= 0) ::_close(readFd_);
}

void OutputPipe::CloseWriteEnd() {
    if (writeFd_ >= 0) ::_close(writeFd_);
    writeFd_ = -1;
}

// An anonymous pipe can't be waited on: it is looked at every few
// milliseconds until data is there, every write end is closed, or the time
// is up.
qint64 OutputPipe::Read(char* buffer, qint64 size, int timeoutMs) {
    if (readFd_ < 0) return 0;
    const HANDLE pipe = reinterpret_cast<HANDLE>(::_get_osfhandle(readFd_));
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        DWORD available = 0;
        if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return 0;
        if (available > 0) break;
        if (waited.elapsed() >= timeoutMs) return -1;
        ::Sleep(kPollSliceMs);
    }
    DWORD got = 0;
    const DWORD want = DWORD(qMin<qint64>(size, MAXDWORD));
    if (!::ReadFile(pipe, buffer, want, &got, nullptr)) return 0;
    return qint64(got);
}

}  // namespace platform
