#pragma once

#include "imaging/jpegcodec.h"
#include "show/frameplacement.h"

// The frame of a JPEG picture, as pixels: the picture of a reader whose
// header has been read, turned upright by its EXIF orientation, placed in a
// frame of exactly width x height as options.fit says (by default stretched
// over the whole frame, no bars; see PlacePicture), scaled by
// nearest-neighbour sampling (rows and columns dropped or repeated, no
// smoothing) or, with options.smoothScaling, resampled (see DrawSmoothly),
// and turned into sRGB by the file's ICC profile when it has one that is not
// sRGB (only the frame's pixels, after scaling; see ColourTransform); black
// where it does not reach. Only the frame is held, never the whole picture.
// Throws JpegError for damaged data behind a valid header, or a picture or
// frame beyond the decoding limits.
RgbImage DrawJpegFrame(JpegReader& reader, int width, int height, const FrameOptions& options);
