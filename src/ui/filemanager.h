#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The desktop's file manager, asked over D-Bus through its
// org.freedesktop.FileManager1 interface. Paths travel as percent-encoded
// file URIs in an argument list, never through a shell, so blanks, quotes and
// other characters in names need no quoting. Failures are not reported.
namespace ui {

// Opens the file's folder in the file manager with the file selected;
// without a file manager that offers it, opens the folder.
void ShowInFileManager(const QString& path);
// Asks the file manager for the file's properties; without one that offers
// it, calls fallback (our own properties dialog).
void ShowFileProperties(const QString& path, const std::function<void()>& fallback);

// Test seam: when set, the hook gets every call instead of the session bus:
// the FileManager1 method, its URIs, and what to do when no file manager
// answers. Pass {} to clear.
using FileManagerHook = std::function<void(const QString& method, const QStringList& uris,
                                           const std::function<void()>& unavailable)>;
void SetFileManagerHook(FileManagerHook hook);

}  // namespace ui
