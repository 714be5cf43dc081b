/*
 * Carries out a FileManager1 method for one path over the session bus: the path goes as a single
 * fully encoded file URI, the call is sent without waiting, and a watcher runs unavailable when
 * the reply is an error.
 */
#include "platform/filemanagercall.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace platform {

void CallFileManager(const QString& method, const QString& path,
                     const std::function<void()>& unavailable) {
    const QStringList uris{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)};
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Without a session bus nobody can answer, so the fallback runs at once.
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
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [unavailable](QDBusPendingCallWatcher* w) {
                         if (w->isError()) unavailable();
                         // The watcher deletes itself once the reply has been handled.
                         w->deleteLater();
                     });
}

}  // namespace platform
