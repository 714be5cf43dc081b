#pragma once

#include <QImage>
#include <QString>

#include "base/result.h"

// Decodes the first image of a file within the decoding limits: PNG with
// libpng, everything else (GIF, BMP, TIFF and whatever else a plugin reads)
// with Qt's image readers. A failure naming the path, with the reason, when
// the file can't be read, is damaged, cut short or too large. What the
// libraries say while decoding never reaches the terminal; when it explains
// a failure it ends up in the reason.
base::Result<QImage> DecodeImageFile(const QString& path);
