#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The window's SVG pictures rendered to PNG at build time, for builds whose Qt
// has no SVG module. The picture ":/dir/name.svg" is stored as
// ":/dir/name-WIDTHxHEIGHT.png", one file per size in device pixels, each
// drawn from the SVG at that size rather than scaled from another.
namespace ui::prerendered {

// `svgResource` at `size` logical pixels and the device pixel ratio `dpr`:
// the rendering of exactly size * dpr pixels, else the smallest larger one
// scaled down to it (the largest one when none is larger). Transparent when
// the picture has no rendering at all.
QPixmap Picture(const QString& svgResource, QSize size, qreal dpr);

// An icon with every rendering of `svgResource`, from which QIcon picks the
// one that fits the pixels it is asked for. Null when there is none.
QIcon Icon(const QString& svgResource);

}  // namespace ui::prerendered
