/*
 * Chooses at build time how SVG pictures are drawn. With Qt SVG they are rendered live at the
 * asked size and ratio; without it, they are taken from the PNG renderings made at build time.
 * Both ways give the same two functions, so callers do not depend on the choice.
 */
#include "ui/svgpicture.h"

#if !defined(IMAGOREEL_WITH_QT_SVG)
#error "IMAGOREEL_WITH_QT_SVG must say whether Qt SVG renders the pictures"
#endif

#if IMAGOREEL_WITH_QT_SVG
#include <QPainter>
#include <QSvgRenderer>
#else
#include "ui/prerenderedpictures.h"
#endif

namespace ui {

#if IMAGOREEL_WITH_QT_SVG

QPixmap RenderSvgPicture(const QString& resource, QSize size, qreal dpr) {
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
}

QIcon SvgIcon(const QString& resource) {
    return QIcon(resource);
}

#else

QPixmap RenderSvgPicture(const QString& resource, QSize size, qreal dpr) {
    return prerendered::Picture(resource, size, dpr);
}

QIcon SvgIcon(const QString& resource) {
    return prerendered::Icon(resource);
}

#endif

}  // namespace ui
