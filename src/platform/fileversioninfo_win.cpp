#include "platform/fileversioninfo.h"

#include <QtEndian>
#include <cerrno>

#include "platform/oserror.h"
#include "platform/wintext.h"

namespace platform {

// The version resource as GetFileVersionInfo returns it. Its buffer holds
// room for the system's own conversions behind the block; the block's
// length field says where the resource itself ends.
QByteArray ReadFileVersionInfo(const QString& path) {
    const std::wstring name = WidePath(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0) {
        const DWORD code = ::GetLastError();
        // A file that exists but carries no resource.
        if (code == ERROR_RESOURCE_DATA_NOT_FOUND || code == ERROR_RESOURCE_TYPE_NOT_FOUND ||
            code == ERROR_RESOURCE_NAME_NOT_FOUND || code == ERROR_RESOURCE_LANG_NOT_FOUND)
            throw OsError(ENODATA);
        throw OsError(ErrnoFromWin32(code));
    }
    QByteArray data(qsizetype(size), '\0');
    if (!::GetFileVersionInfoW(name.c_str(), 0, size, data.data()))
        throw OsError(ErrnoFromWin32(::GetLastError()));
    const quint16 length = qFromLittleEndian<quint16>(data.constData());
    if (length < 6 || length > data.size()) throw OsError(ENOEXEC);
    data.truncate(qMin<qsizetype>(length, kMaxVersionInfoSize));
    return data;
}

}  // namespace platform
