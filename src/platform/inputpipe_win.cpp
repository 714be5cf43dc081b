#include "platform/inputpipe.h"

#include <fcntl.h>
#include <io.h>

#include "platform/wintext.h"

namespace platform {
namespace {

// Room for a megabyte ahead of the reader, so that the writer can go on with
// the next frame while the reader takes this one.
constexpr DWORD kPipeBytes = 1 << 20;

void Close(int& fd) {
    if (fd >= 0) ::_close(fd);
    fd = -1;
}

}  // namespace

InputPipe::InputPipe() {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, nullptr, kPipeBytes)) return;
    readFd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(readEnd), _O_RDONLY | _O_BINARY);
    writeFd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(writeEnd), _O_WRONLY | _O_BINARY);
    if (readFd_ < 0 || writeFd_ < 0) {
        if (readFd_ < 0) ::CloseHandle(readEnd);
        if (writeFd_ < 0) ::CloseHandle(writeEnd);
        Close(readFd_);
        Close(writeFd_);
    }
}

InputPipe::~InputPipe() {
    Close(readFd_);
    Close(writeFd_);
}

void InputPipe::CloseReadEnd() {
    Close(readFd_);
}

void InputPipe::CloseWriteEnd() {
    Close(writeFd_);
}

// A reader that has gone makes WriteFile fail (the pipe is broken); there is
// no signal to block.
bool WriteToPipe(int fd, const char* data, std::size_t size) {
    const HANDLE pipe = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (pipe == INVALID_HANDLE_VALUE) return false;
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(size, 1 << 20));
        if (!::WriteFile(pipe, data, chunk, &written, nullptr)) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace platform
