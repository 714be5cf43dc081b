#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// Renders the SVG picture `resource` (a file or ":/..." resource) stretched
// to `size` logical pixels at the device pixel ratio `dpr`, so that it stays
// sharp on a high-DPI screen. An unreadable picture gives a transparent one.
QPixmap RenderSvgPicture(const QString& resource, QSize size, qreal dpr);

}  // namespace ui
