#pragma once

#include <QSize>
#include <QString>
#include <functional>

#include "base/result.h"

// Decodes a file to learn its pixel size as shown (EXIF orientation
// applied); the pixels are not kept. Files named .jpg/.jpeg go through
// libjpeg (all the compressed data is decoded, at 1/8 scale, so damage
// anywhere is found), others through DecodeImageFile. A refused file comes
// back as a failure naming the path, with the decoder's reason.
// stopRequested, when given, is asked before the file is read and, for a
// JPEG, again and again while it is decoded; once it says yes the probe
// gives up and refuses the file.
base::Result<QSize> ProbeImageSize(const QString& path,
                                   const std::function<bool()>& stopRequested = {});
