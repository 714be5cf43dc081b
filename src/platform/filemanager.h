#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The desktop's file manager: showing a file in its folder, and a file's
// properties. On Linux it is asked over D-Bus through the
// org.freedesktop.FileManager1 interface; paths travel as percent-encoded
// file URIs in an argument list, never through a shell, so blanks, quotes and
// other characters in names need no quoting. Neither call waits for the file
// manager, and neither says whether it worked: when no file manager answers,
// the caller's `unavailable` runs instead, on the calling thread, now or
// later.
namespace platform {

// Opens the file's folder in the file manager with the file selected.
void ShowInFileManager(const QString& path, const std::function<void()>& unavailable);
// Asks the file manager for the file's properties.
void ShowFileProperties(const QString& path, const std::function<void()>& unavailable);

// Test seam: when set, the hook gets every call instead of the file manager:
// the FileManager1 method, its URIs, and what to do when no file manager
// answers. Pass {} to clear.
using FileManagerHook = std::function<void(const QString& method, const QStringList& uris,
                                           const std::function<void()>& unavailable)>;
void SetFileManagerHook(FileManagerHook hook);

}  // namespace platform
