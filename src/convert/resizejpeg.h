#pragma once

#include <QByteArray>
#include <QString>

// Makes a frame of exactly width x height from a JPEG: the picture, turned
// upright by its EXIF orientation, is stretched over the whole frame by
// nearest-neighbour sampling (rows and columns dropped or repeated, no
// smoothing, no bars) and written as a baseline 4:2:0 JPEG at the given IJG
// quality, replacing a file at destination.
//
// Returns false when the source is missing, can't be read or has no JPEG
// header, or the destination can't be written; in the last case
// *writeError (when given) is set to the system's reason. Throws JpegError
// for damaged data behind a valid header, an image beyond the decoding
// limits, or a frame size beyond them.
bool ResizeJpeg(const QString& source, const QString& destination, int quality, int width,
                int height, QString* writeError = nullptr);

// The same from JPEG data held in memory.
bool ResizeJpegData(const QByteArray& jpeg, const QString& destination, int quality, int width,
                    int height, QString* writeError = nullptr);
