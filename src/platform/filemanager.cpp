#include "platform/filemanager.h"

#include <QUrl>

#include "platform/filemanagercall.h"

using namespace Qt::StringLiterals;

namespace platform {
namespace {

FileManagerHook& Hook() {
    static FileManagerHook hook;
    return hook;
}

// The call, or the test seam in its place with the same method and URIs on
// every system.
void Call(const QString& method, const QString& path, const std::function<void()>& unavailable) {
    if (const FileManagerHook& hook = Hook()) {
        hook(method, {QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)}, unavailable);
        return;
    }
    CallFileManager(method, path, unavailable);
}

}  // namespace

void ShowInFileManager(const QString& path, const std::function<void()>& unavailable) {
    Call(u"ShowItems"_s, path, unavailable);
}

void ShowFileProperties(const QString& path, const std::function<void()>& unavailable) {
    Call(u"ShowItemProperties"_s, path, unavailable);
}

void SetFileManagerHook(FileManagerHook hook) {
    Hook() = std::move(hook);
}

}  // namespace platform
