#pragma once

#include "convert/frameplacement.h"
#include "imaging/jpegcodec.h"

#include <QByteArray>
#include <QString>

#include "base/result.h"

// Makes a frame of exactly width x height from a JPEG: the picture, turned
// upright by its EXIF orientation, is placed in the frame as options.fit says
// (by default stretched over the whole frame, no bars; see PlacePicture),
// scaled by nearest-neighbour sampling (rows and columns dropped or repeated,
// no smoothing) or, with options.smoothScaling, resampled (see DrawSmoothly),
// turned into sRGB by the file's ICC profile when it has one that is not
// sRGB (only the frame's pixels, after scaling; see ColourTransform), and
// written as a baseline 4:2:0 JPEG at the given IJG quality, replacing a
// file at destination. Only the frame is held, never the whole picture.
//
// Fails, with the reason, when the source is missing, can't be read, has no
// JPEG header or damaged data behind it, or is beyond the decoding limits,
// or the frame size is beyond them: such a failure names the source. When
// the destination can't be written the failure names the destination, with
// the system's reason.
base::Result<void> ResizeJpeg(const QString& source, const QString& destination, int quality,
                              int width, int height, const FrameOptions& options = {});

// The frame that ResizeJpeg encodes, as pixels: the picture of a reader
// whose header has been read, upright, placed, scaled and in sRGB, black
// where it does not reach. Throws JpegError for damaged data behind a valid
// header, or a picture or frame beyond the decoding limits.
RgbImage DrawJpegFrame(JpegReader& reader, int width, int height, const FrameOptions& options);

// The same from JPEG data held in memory; a failure of the data names
// nothing.
base::Result<void> ResizeJpegData(const QByteArray& jpeg, const QString& destination, int quality,
                                  int width, int height, const FrameOptions& options = {});
