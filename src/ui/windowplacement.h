#pragma once

#include <QList>
#include <QRect>

namespace ui {

// Whether a window with this geometry (its client area) can be reached on one
// of the screens (their available areas): a piece of it at least large
// enough to take hold of lies on one of them. A window stored on a monitor
// that is gone, or dragged almost off the desktop, is not.
bool IsOnAScreen(const QRect& geometry, const QList<QRect>& screens);

}  // namespace ui
