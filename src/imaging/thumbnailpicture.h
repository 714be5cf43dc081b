#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "base/result.h"

// A small picture of an image file and the size of the image it shows.
struct ThumbnailPicture {
    QImage picture;   // at most the asked side on its longer side
    QSize imageSize;  // the whole image as shown: EXIF orientation applied
};

// Decodes an image file into a picture at most maxSide pixels on its longer
// side (never enlarged), upright by its EXIF orientation. JPEGs are decoded at
// the smallest DCT scale that still gives maxSide, so a photo costs little more
// than reading it; other formats are decoded whole within the decoding limits.
// A failure naming the path, with the reason, when the file can't be decoded.
base::Result<ThumbnailPicture> MakeThumbnailPicture(const QString& path, int maxSide);

// The picture turned and mirrored as an EXIF orientation (1 to 8) says, so that
// it stands upright; other values leave it as it is.
QImage Upright(const QImage& image, int orientation);
