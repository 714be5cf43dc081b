#pragma once

#include "convert/frameplacement.h"

#include <QByteArray>
#include <QString>

// Makes a frame of exactly width x height from a JPEG: the picture, turned
// upright by its EXIF orientation, is placed in the frame as options.fit says
// (by default stretched over the whole frame, no bars; see PlacePicture),
// scaled by nearest-neighbour sampling (rows and columns dropped or repeated,
// no smoothing) or, with options.smoothScaling, resampled (see DrawSmoothly),
// and written as a baseline 4:2:0 JPEG at the given IJG quality, replacing a
// file at destination. Only the frame is held, never the whole picture.
//
// Returns false when the source is missing, can't be read or has no JPEG
// header, or the destination can't be written; in the last case
// *writeError (when given) is set to the system's reason. Throws JpegError
// for damaged data behind a valid header, an image beyond the decoding
// limits, or a frame size beyond them.
bool ResizeJpeg(const QString& source, const QString& destination, int quality, int width,
                int height, const FrameOptions& options = {}, QString* writeError = nullptr);

// The same from JPEG data held in memory.
bool ResizeJpegData(const QByteArray& jpeg, const QString& destination, int quality, int width,
                    int height, const FrameOptions& options = {}, QString* writeError = nullptr);
