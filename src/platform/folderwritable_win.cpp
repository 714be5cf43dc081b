#include "platform/folderwritable.h"

#include "platform/wintext.h"

namespace platform {

// The probe "chk.tmp" is created as a new file (an existing one, whoever
// left it, makes the folder count as not writable), unshared, temporary and
// deleted when its handle is closed, so that nothing is left behind even
// when this process ends at that moment.
bool IsFolderWritable(const QString& folder) {
    if (folder.isEmpty()) return false;  // no folder, rather than the current one
    QString probe = folder;
    if (!probe.endsWith(QLatin1Char('/')) && !probe.endsWith(QLatin1Char('\\')))
        probe += QLatin1Char('\\');
    probe += QStringLiteral("chk.tmp");
    const HANDLE file =
        ::CreateFileW(WidePath(probe).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

}  // namespace platform
