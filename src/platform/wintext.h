#pragma once

// Helpers shared by the Windows files of this folder (only they include it).

#include <windows.h>

#include <QString>
#include <string>

namespace platform {

// A path or text as the wide-character Win32 calls take it, with Qt's "/"
// turned into "\\" for paths.
std::wstring WidePath(const QString& path);
std::wstring Wide(const QString& text);
QString FromWide(const wchar_t* text);

// The errno value closest to a Win32 error code, so that failures reach the
// callers (and OsError's text) in the one code space the interface uses.
int ErrnoFromWin32(DWORD code);

// A handle that closes itself.
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Reset(); }
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Release() {
        HANDLE h = handle_;
        handle_ = nullptr;
        return h;
    }
    void Reset(HANDLE handle = nullptr) {
        if (Valid()) ::CloseHandle(handle_);
        handle_ = handle;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace platform
