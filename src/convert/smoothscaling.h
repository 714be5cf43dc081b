#pragma once

#include "convert/frameplacement.h"
#include "imagelist/jpegcodec.h"

// Draws the placement's source part of a JPEG's upright picture into its
// target part of the frame, resampled with libswscale's area filter. The
// reader (its header read, nothing decoded yet) first scales the picture down
// by 1/2, 1/4 or 1/8 in its DCT, as far as the part still keeps at least the
// target's size, so a large photo costs little more than decoding it; then
// the rows are resampled as they are decoded and only the scaled part is
// held. Throws JpegError as decoding does.
void DrawSmoothly(JpegReader& reader, const Placement& place, RgbImage& frame);
