#include "platform/deletefoldertree.h"

#include <QDir>

#include "platform/wintext.h"

namespace platform {
namespace {

// Empties the folder: each entry is removed as it is. A link or junction to
// a folder (a reparse point) is removed as the link itself, never entered,
// so what it points to is never touched; a read-only file loses that mark
// first, as the user asked for the whole tree to go.
void EmptyFolder(const QString& folder) {
    WIN32_FIND_DATAW entry = {};
    const std::wstring pattern = WidePath(QDir(folder).filePath(QStringLiteral("*")));
    const HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const QString name = FromWide(entry.cFileName);
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        const QString path = QDir(folder).filePath(name);
        const std::wstring wide = WidePath(path);
        const DWORD attributes = entry.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(wide.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) EmptyFolder(path);
            ::RemoveDirectoryW(wide.c_str());
        } else {
            ::DeleteFileW(wide.c_str());
        }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
}

}  // namespace

void DeleteFolderTree(const QString& folder) {
    const std::wstring path = WidePath(folder);
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) EmptyFolder(folder);
    ::RemoveDirectoryW(path.c_str());
}

}  // namespace platform
