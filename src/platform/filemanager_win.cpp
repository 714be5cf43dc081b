#include "platform/filemanagercall.h"

// The shell's header builds on windows.h.
#include <windows.h>

#include <shellapi.h>

#include "platform/wintext.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// "explorer.exe /select, "path"": the file manager opens the folder with the
// file selected. A Windows file name can't hold a double quote, so the
// quotes around it always hold.
void ShowInExplorer(const QString& path, const std::function<void()>& unavailable) {
    const std::wstring parameters = L"/select, \"" + WidePath(path) + L"\"";
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        nullptr, L"open", L"explorer.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
    if (result <= 32) unavailable();
}

// The shell's "properties" verb with the item's context-menu handlers, which
// shows the file's property sheet.
void ShowPropertySheet(const QString& path, const std::function<void()>& unavailable) {
    const std::wstring file = WidePath(path);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_INVOKEIDLIST;
    info.lpVerb = L"properties";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) unavailable();
}

}  // namespace

void CallFileManager(const QString& method, const QString& path,
                     const std::function<void()>& unavailable) {
    if (method == u"ShowItems"_s) {
        ShowInExplorer(path, unavailable);
    } else {
        ShowPropertySheet(path, unavailable);
    }
}

}  // namespace platform
