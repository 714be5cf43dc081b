#pragma once

#include <QByteArray>
#include <QString>

#include "base/result.h"
#include "show/frameplacement.h"

// Makes a staged frame of exactly width x height from a JPEG: the picture
// drawn into the frame as DrawJpegFrame draws it (upright, placed, scaled, in
// sRGB) and written as a baseline 4:2:0 JPEG at the given IJG quality,
// replacing a file at destination.
//
// Fails, with the reason, when the source is missing, can't be read, has no
// JPEG header or damaged data behind it, or is beyond the decoding limits,
// or the frame size is beyond them: such a failure names the source. When
// the destination can't be written the failure names the destination, with
// the system's reason.
base::Result<void> ResizeJpeg(const QString& source, const QString& destination, int quality,
                              int width, int height, const FrameOptions& options = {});

// The same from JPEG data held in memory; a failure of the data names
// nothing.
base::Result<void> ResizeJpegData(const QByteArray& jpeg, const QString& destination, int quality,
                                  int width, int height, const FrameOptions& options = {});
