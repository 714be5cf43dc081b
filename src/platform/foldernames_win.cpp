#include "platform/foldernames.h"

#include <QDir>

#include "platform/wintext.h"

namespace platform {

QStringList FileNamesInFolder(const QString& folder) {
    WIN32_FIND_DATAW entry = {};
    const std::wstring pattern = WidePath(QDir(folder).filePath(QStringLiteral("*")));
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    // A missing or unreadable folder gives an empty list.
    if (find == INVALID_HANDLE_VALUE) return {};
    QStringList names;
    do {
        // A link to a folder carries the folder attribute too.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names << FromWide(entry.cFileName);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

}  // namespace platform
