#pragma once

#include "convert/frameplacement.h"
#include "imagelist/jpegcodec.h"

// How many times the target's size a picture scaled in the DCT still keeps
// at least. libjpeg's DCT scaling drops the finest frequencies block by block
// and folds fine detail (foliage, fabric, noise) into blotches; kept to twice
// the target, the area filter's own averaging hides that, so frames come
// within a fraction of a dB of resampling the full decode (bench/run-scaling).
constexpr int kDctHeadroom = 2;

// Draws the placement's source part of a JPEG's upright picture into its
// target part of the frame, resampled with libswscale's area filter. The
// reader (its header read, nothing decoded yet) first scales the picture down
// by 1/2, 1/4 or 1/8 in its DCT, as far as the part still keeps at least
// dctHeadroom times the target's size, so a large photo costs little more
// than decoding it; then the rows are resampled as they are decoded and only
// the scaled part is held. The pixels stay in the file's own colours. Throws
// JpegError as decoding does.
void DrawSmoothly(JpegReader& reader, const Placement& place, RgbImage& frame,
                  int dctHeadroom = kDctHeadroom);
