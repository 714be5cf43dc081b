/*
 * Carries out the image list's desktop requests through a replaceable pair of calls, kept in a
 * function-local static that starts as the real ones. File-manager requests become asynchronous
 * method calls to org.freedesktop.FileManager1 on the session bus. When there is no bus or the
 * call fails, a fallback runs instead: ShowInFileManager opens the folder, and ShowFileProperties
 * runs the caller's own.
 */
#include "ui/desktopshell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace ui {
namespace {

void CallFileManager(const QString& method, const QStringList& uris,
                     const std::function<void()>& unavailable) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        unavailable();
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s,
                                                       u"/org/freedesktop/FileManager1"_s,
                                                       u"org.freedesktop.FileManager1"_s, method);
    call << uris << QString();  // no start-up notification id
    // Asynchronous: starting a file manager may take seconds, and the window
    // must not wait for it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // The watcher is its own context and frees itself after the reply, error or not. unavailable
    // is captured by copy because the reply can come after the caller's function has gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [unavailable](QDBusPendingCallWatcher* w) {
                         if (w->isError()) unavailable();
                         w->deleteLater();
                     });
}

// A local path as the percent-encoded file URI that FileManager1 expects.
QString FileUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

DesktopCalls RealCalls() {
    return {.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); },
            .fileManager = CallFileManager};
}

DesktopCalls& Calls() {
    static DesktopCalls calls = RealCalls();
    return calls;
}

}  // namespace

void SetDesktopCalls(DesktopCalls calls) {
    // If either call is left empty, the real pair comes back. So {} restores it, and a half-filled
    // set never leaves an empty function to be called.
    Calls() = calls.openUrl && calls.fileManager ? std::move(calls) : RealCalls();
}

void OpenDocument(const QString& path) {
    Calls().openUrl(QUrl::fromLocalFile(path));
}

void ShowInFileManager(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    Calls().fileManager(u"ShowItems"_s, {FileUri(path)},
                        [folder] { Calls().openUrl(QUrl::fromLocalFile(folder)); });
}

void ShowFileProperties(const QString& path, const std::function<void()>& fallback) {
    Calls().fileManager(u"ShowItemProperties"_s, {FileUri(path)}, fallback);
}

}  // namespace ui
