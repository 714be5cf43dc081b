/*
 * Uses PNG renderings stored beside an SVG resource instead of drawing the SVG. Renderings lists
 * the files named after it, with pixel sizes read from each name. Closest picks one for a
 * requested size, and Picture scales it to fit. Icon hands every rendering to a QIcon.
 */
#include "ui/prerenderedpictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace ui::prerendered {
namespace {

struct Rendering {
    QString file;
    QSize pixels;
};

// The renderings of ":/dir/name.svg": ":/dir/name-WIDTHxHEIGHT.png".
QList<Rendering> Renderings(const QString& svgResource) {
    const QFileInfo svg(svgResource);
    const QString name = svg.completeBaseName();
    const QDir dir = svg.dir();
    // Static, so the expression is compiled once; the greedy first group lets hyphenated names
    // match, e.g. "move-up-16x16.png" gives "move-up", 16 and 16.
    static const QRegularExpression pattern(u"^(.+)-([0-9]+)x([0-9]+)\\.png$"_s);
    QList<Rendering> found;
    for (const QString& file : dir.entryList({name + u"-*.png"_s}, QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(file);
        // "move-up-16x16.png" is not a rendering of "move"
        if (!match.hasMatch() || match.captured(1) != name) continue;
        found.append(
            {dir.filePath(file), QSize(match.captured(2).toInt(), match.captured(3).toInt())});
    }
    return found;
}

// Widened to 64 bits before multiplying, so the product of two large sides does not overflow int.
qint64 Area(QSize size) {
    return qint64(size.width()) * size.height();
}

// The rendering to draw `pixels` from: the exact size, else the smallest one
// that covers it, else the largest.
const Rendering* Closest(const QList<Rendering>& renderings, QSize pixels) {
    const Rendering* covering = nullptr;
    const Rendering* largest = nullptr;
    for (const Rendering& r : renderings) {
        if (r.pixels == pixels) return &r;
        if (r.pixels.width() >= pixels.width() && r.pixels.height() >= pixels.height() &&
            (!covering || Area(r.pixels) < Area(covering->pixels)))
            covering = &r;
        if (!largest || Area(r.pixels) > Area(largest->pixels)) largest = &r;
    }
    // For 24x24 from 16, 32 and 48 squares, 32 covers it with the least area; for 64x64 none
    // covers, so 48 is returned; an empty list gives null.
    return covering ? covering : largest;
}

}  // namespace

QPixmap Picture(const QString& svgResource, QSize size, qreal dpr) {
    // 16x16 at a ratio of 1.5 asks for 24x24 device pixels; QSize times qreal rounds each side.
    const QSize pixels = size * dpr;
    const QList<Rendering> renderings = Renderings(svgResource);
    QImage image;
    if (const Rendering* source = Closest(renderings, pixels)) {
        image.load(source->file);
        if (!image.isNull() && image.size() != pixels)
            image = image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // With no rendering or a failed load, a transparent image of the requested pixel size is
    // returned, so the pixmap's size never depends on the files found.
    if (image.isNull()) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // With the ratio set, 24x24 pixels at 1.5 draw at the logical 16x16.
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QIcon Icon(const QString& svgResource) {
    QIcon icon;
    for (const Rendering& r : Renderings(svgResource)) icon.addFile(r.file, r.pixels);
    return icon;
}

}  // namespace ui::prerendered
