#include "platform/filemanager.h"

// The shell's header builds on windows.h.
#include <windows.h>

#include <shellapi.h>

#include <QUrl>

#include "platform/wintext.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

FileManagerHook& Hook() {
    static FileManagerHook hook;
    return hook;
}

// The test seam sees the same calls as on other systems.
bool Hooked(const QString& method, const QString& path, const std::function<void()>& unavailable) {
    const FileManagerHook& hook = Hook();
    if (!hook) return false;
    hook(method, {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, unavailable);
    return true;
}

}  // namespace

// "explorer.exe /select, "path"": the file manager opens the folder with the
// file selected. A Windows file name can't hold a double quote, so the
// quotes around it always hold.
void ShowInFileManager(const QString& path, const std::function<void()>& unavailable) {
    if (Hooked(u"ShowItems"_s, path, unavailable)) return;
    const std::wstring parameters = L"/select, \"" + WidePath(path) + L"\"";
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
    if (result <= 32) unavailable();
}

// The shell's "properties" verb with the item's context-menu handlers, which
// shows the file's property sheet.
void ShowFileProperties(const QString& path, const std::function<void()>& unavailable) {
    if (Hooked(u"ShowItemProperties"_s, path, unavailable)) return;
    const std::wstring file = WidePath(path);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) unavailable();
}

void SetFileManagerHook(FileManagerHook hook) {
    Hook() = std::move(hook);
}

}  // namespace platform
