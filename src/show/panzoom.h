#pragma once

#include "show/frameplacement.h"
#include "show/showchoices.h"

// A rectangle in a picture's pixels, at sub-pixel precision.
struct ViewRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// How far a picture is enlarged while it moves: it zooms between these two
// factors over its time on screen, so even a picture that fits the frame
// exactly has room to pan.
constexpr double kLeastZoom = 1.1;
constexpr double kMostZoom = 1.2;

// The part of a picture that pan and zoom shows at `time` of its time on
// screen (0 as it appears, 1 as it goes), drawn over the target of the
// placement as the whole placement source would be.
// - The rectangle has the placement source's aspect and is kLeastZoom to
//   kMostZoom times smaller: pictures at even positions in the show zoom in,
//   those at odd positions zoom out.
// - It pans along the picture from one end of the room it has to the other:
//   vertically when the picture is narrower than the frame's aspect (a portrait
//   picture in a landscape frame), horizontally otherwise; the direction turns
//   every second picture. Across the pan it stays centred on the source.
// - The size changes linearly with time, and the centre pans by steps in
//   proportion to the size, so on screen the picture pans by the same
//   distance every frame while it zooms; every edge moves one way only and
//   no position is rounded to whole pixels.
// A pure function of its arguments: the same list gives the same motion.
ViewRect PanZoomView(int pictureWidth, int pictureHeight, const Placement& place, FrameSize frame,
                     int position, double time);
