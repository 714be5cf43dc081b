#pragma once

#include "show/showchoices.h"

// How every picture of a conversion becomes a frame.
struct FrameOptions {
    ImageFit fit = ImageFit::Stretch;
    bool smoothScaling = false;  // a resampling filter instead of nearest-neighbour sampling
    bool operator==(const FrameOptions&) const = default;
};

// A rectangle of whole pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Which part of a picture is shown (source, in the picture's pixels) and where
// it goes in the frame (target, in the frame's pixels); the frame outside the
// target stays black.
struct Placement {
    PixelRect source;
    PixelRect target;
    bool operator==(const Placement&) const = default;
};

// The placement of a width x height picture (both at least 1), as seen
// upright, in a frame:
// - Stretch: the whole picture over the whole frame.
// - Fit: the whole picture, scaled by the smaller of the two frame-to-picture
//   ratios, centred; the bars on either side differ by at most a pixel.
// - Fill: the whole frame, from the centre part of the picture that has the
//   frame's aspect; what is cut off either side differs by at most a pixel.
// Sizes are rounded to the nearest pixel and are never below 1.
Placement PlacePicture(int width, int height, FrameSize frame, ImageFit fit);
