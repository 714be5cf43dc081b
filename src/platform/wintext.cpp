/*
 * Converts text and paths between QString and the wide strings that Win32 calls take, and turns
 * Win32 error codes into errno values so that failures share one code space.
 */
#include "platform/wintext.h"

#include <QDir>
#include <cerrno>

namespace platform {

std::wstring WidePath(const QString& path) {
    // Separators are turned into backslashes before the conversion, so "C:/a/b" becomes "C:\a\b";
    // Wide leaves its text as it is.
    return QDir::toNativeSeparators(path).toStdWString();
}

std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

QString FromWide(const wchar_t* text) {
    return QString::fromWCharArray(text);
}

int ErrnoFromWin32(DWORD code) {
    // Codes are grouped by meaning, several to one errno; any code not listed, such as
    // ERROR_INVALID_HANDLE, falls to EIO.
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        // Failed resource lookups by data, type or name all read as ENODATA.
        case ERROR_RESOURCE_DATA_NOT_FOUND:
        case ERROR_RESOURCE_TYPE_NOT_FOUND:
        case ERROR_RESOURCE_NAME_NOT_FOUND:
            return ENODATA;
        case ERROR_BAD_EXE_FORMAT:
            return ENOEXEC;
        default:
            return EIO;
    }
}

}  // namespace platform
