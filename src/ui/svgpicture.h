#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace ui {

// Renders the SVG picture `resource` (a file or ":/..." resource) stretched
// to `size` logical pixels at the device pixel ratio `dpr`, so that it stays
// sharp on a high-DPI screen. An unreadable picture gives a transparent one.
// Built without Qt SVG, `resource` names a picture of the resources that was
// rendered to PNG at build time (ui/prerenderedpictures.h).
QPixmap RenderSvgPicture(const QString& resource, QSize size, qreal dpr);

// The SVG picture `resource` as an icon: drawn by Qt's SVG icon engine at
// whatever size it is shown, or, built without Qt SVG, from its renderings.
QIcon SvgIcon(const QString& resource);

}  // namespace ui
