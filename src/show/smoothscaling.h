#pragma once

#include "imaging/jpegcodec.h"
#include "show/frameplacement.h"

// How many times the target's size a picture scaled in the DCT still keeps
// at least. A halving that leaves the area filter only a small last step
// (4000 to 2000 to 1920 columns) loses fine detail: 2.7 dB against the area
// filter over the full decode on photos made 1080p (bench/run-scaling).
// With at least two pixels each way left to average, frames come within a
// fraction of a dB of it.
constexpr int kDctHeadroom = 2;

// Draws the placement's source part of a JPEG's upright picture into its
// target part of the frame, resampled with libswscale's area filter. The
// reader (its header read, nothing decoded yet) first scales the picture down
// by 1/2, 1/4 or 1/8 in its DCT, as far as the part still keeps at least
// dctHeadroom times the target's size; then the rows are resampled as they
// are decoded and only the scaled part is held. A YCbCr picture (nearly every
// photo) is resampled from its planes as decoded, so the colour planes are
// widened and turned into RGB only at the target's size: at the cost of
// nearest sampling, which does both for every decoded pixel. Other pictures
// are resampled from their RGB rows. The pixels stay in the file's own
// colours. Throws JpegError as decoding does.
void DrawSmoothly(JpegReader& reader, const Placement& place, RgbImage& frame,
                  int dctHeadroom = kDctHeadroom);
