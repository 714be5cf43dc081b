#pragma once

#include <QUrl>
#include <functional>

namespace ui {

// Hands a web address or a local file to the desktop, which opens it with the
// user's browser or the default program for the file's type. Whether that
// worked is not reported: callers open pages and documents as a courtesy and
// say nothing when the desktop can't.
void OpenWithDesktop(const QUrl& url);

// Test seam: when set, the hook receives every URL instead of the desktop.
// Pass {} to clear.
using DesktopOpenHook = std::function<void(const QUrl& url)>;
void SetDesktopOpenHook(DesktopOpenHook hook);

}  // namespace ui
