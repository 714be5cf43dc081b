#include "platform/standardpaths.h"

// The shell's header builds on windows.h.
#include <windows.h>

#include <shlobj.h>

#include <QCoreApplication>
#include <QDir>

#include "platform/wintext.h"

namespace platform {
namespace {

// A shell folder's path with "/" separators, as Qt uses them; empty when
// the shell has none.
QString ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
    return QDir::fromNativeSeparators(FromWide(path));
}

}  // namespace

QString AppDataFolder() {
    return ShellFolder(CSIDL_APPDATA);
}

QString DesktopFolder() {
    return ShellFolder(CSIDL_DESKTOP);
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

// The program folder is the settings folder whenever it can be written, as
// the program has always kept it there.
bool IsSystemProgramFolder(const QString&) {
    return false;
}

// Windows keeps the current folder open, so it can't be removed meanwhile.
base::Result<QString> CurrentFolder() {
    return QDir::currentPath();
}

// Only the instance lock asks for it, and on Windows that is a named mutex
// that needs no folder; the user's temporary folder stands in.
QString RuntimeFolder() {
    return QDir::tempPath();
}

}  // namespace platform
