#include "show/panzoom.h"

#include <algorithm>

namespace {

// A span of `length` within [0, room) on one axis: at the start or the end of
// the room, or centred on `centre` (clamped into the room).
struct Span {
    double start;
    double length;
};

Span Across(double centre, double length, double room) {
    return {std::clamp(centre - length / 2, 0.0, std::max(0.0, room - length)), length};
}

Span Along(bool atEnd, double length, double room) {
    return {atEnd ? std::max(0.0, room - length) : 0.0, length};
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

}  // namespace

ViewRect PanZoomView(int pictureWidth, int pictureHeight, const Placement& place, FrameSize frame,
                     int position, double time) {
    time = std::clamp(time, 0.0, 1.0);
    const bool zoomIn = position % 2 == 0;
    const bool forwards = (position / 2) % 2 == 0;  // left to right, top to bottom
    const bool vertical = qint64(pictureWidth) * frame.height < qint64(pictureHeight) * frame.width;

    const PixelRect& source = place.source;
    const double centreX = source.x + source.width / 2.0;
    const double centreY = source.y + source.height / 2.0;
    const auto viewAt = [&](double zoom, bool atEnd) {
        const double w = source.width / zoom;
        const double h = source.height / zoom;
        const Span xs = vertical ? Across(centreX, w, pictureWidth) : Along(atEnd, w, pictureWidth);
        const Span ys =
            vertical ? Along(atEnd, h, pictureHeight) : Across(centreY, h, pictureHeight);
        return ViewRect{xs.start, ys.start, xs.length, ys.length};
    };
    const ViewRect first = viewAt(zoomIn ? kLeastZoom : kMostZoom, !forwards);
    const ViewRect last = viewAt(zoomIn ? kMostZoom : kLeastZoom, forwards);
    const double width = Lerp(first.width, last.width, time);
    const double height = Lerp(first.height, last.height, time);
    // The size changes linearly. The centre moves along the pan by steps in
    // proportion to the size, so that on screen the picture pans by the same
    // distance every frame while it zooms: the pan's share by time t is the
    // integral of the size up to t over its integral up to 1.
    const double panShare = (first.width * time + (last.width - first.width) * time * time / 2) /
                            ((first.width + last.width) / 2);
    const auto centreAt = [&](double a, double aLength, double b, double bLength, bool panned) {
        return Lerp(a + aLength / 2, b + bLength / 2, panned ? panShare : time);
    };
    const double x = centreAt(first.x, first.width, last.x, last.width, !vertical) - width / 2;
    const double y = centreAt(first.y, first.height, last.y, last.height, vertical) - height / 2;
    // Within the picture, as both ends are: only rounding could take it out.
    return {std::clamp(x, 0.0, std::max(0.0, pictureWidth - width)),
            std::clamp(y, 0.0, std::max(0.0, pictureHeight - height)), width, height};
}
