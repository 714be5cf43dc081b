#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// What the image list asks of the desktop: opening a file with its default
// application, showing it in the file manager, and its properties. Failures
// are not reported. Paths travel as file URIs in argument lists, never
// through a shell, so blanks, quotes and other characters in names need no
// quoting.
namespace ui {

// The calls to the desktop, replaceable for tests.
struct DesktopCalls {
    // Opens a URL with the desktop's default application.
    std::function<void(const QUrl& url)> openUrl;
    // Calls a method of the file manager's org.freedesktop.FileManager1
    // interface with a list of file URIs; calls unavailable() when no file
    // manager answers it (or there is no session bus).
    std::function<void(const QString& method, const QStringList& uris,
                       const std::function<void()>& unavailable)>
        fileManager;
};

// Test seam: replaces the calls; pass {} to restore the real ones.
void SetDesktopCalls(DesktopCalls calls);

void OpenDocument(const QString& path);
// Opens the file's folder in the file manager with the file selected;
// without a file manager that offers it, opens the folder.
void ShowInFileManager(const QString& path);
// Asks the file manager for the file's properties; without one that offers
// it, calls fallback (our own properties dialog).
void ShowFileProperties(const QString& path, const std::function<void()>& fallback);

}  // namespace ui
