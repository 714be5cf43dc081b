/*
 * Makes a small upright picture of an image file together with the file's full size. JPEGs are
 * decoded at the coarsest libjpeg DCT scale that still leaves enough pixels, then shrunk, copied
 * and turned by their EXIF orientation. Other files are decoded whole by DecodeImageFile and only
 * shrunk.
 */
#include "imagelist/thumbnailpicture.h"

#include <QTransform>

#include "imagelist/exiforientation.h"
#include "imagelist/imagedecode.h"
#include "imagelist/imageextensions.h"
#include "imagelist/imageprobe.h"
#include "imagelist/jpegcodec.h"

namespace {

QImage Shrunk(const QImage& image, int maxSide) {
    // Never enlarges; 300 x 200 at maxSide 128 becomes 128 x 85.
    if (image.width() <= maxSide && image.height() <= maxSide) return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The largest of libjpeg's DCT scales 1/8, 1/4, 1/2 at which the longer side
// still has maxSide pixels.
int ScaleDenominator(int width, int height, int maxSide) {
    const int longer = std::max(width, height);
    for (int denominator : {8, 4, 2})
        if ((longer + denominator - 1) / denominator >= maxSide) return denominator;
    // A 254-pixel side gives 127 at 1/2, which is too few, so the file is decoded at full scale.
    return 1;
}

ThumbnailPicture FromJpeg(const QString& path, int maxSide, QString* reason) {
    QByteArray data;
    if (!ReadImageFile(path, &data, reason)) return {};
    JpegReader reader(data);
    if (!reader.ReadHeader(reason)) return {};
    RgbImage rgb;
    try {
        rgb = reader.Decode(ScaleDenominator(reader.Width(), reader.Height(), maxSide));
    } catch (const JpegError& error) {
        *reason = QString::fromUtf8(error.what());
        return {};
    }
    const QImage decoded(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3,
                         QImage::Format_RGB888);
    // A picture of its own: `decoded` only borrows the pixels of rgb.
    const QImage small = Shrunk(decoded, maxSide).copy();
    const int orientation = reader.Orientation();
    const bool swap = OrientationSwapsSides(orientation);
    // When OrientationSwapsSides holds, the full size's width and height are exchanged to match
    // the upright picture.
    return {Upright(small, orientation),
            swap ? QSize(reader.Height(), reader.Width()) : QSize(reader.Width(), reader.Height())};
}

}  // namespace

QImage Upright(const QImage& image, int orientation) {
    const auto turned = [&image](int degrees) {
        return image.transformed(QTransform().rotate(degrees));
    };
    // Values 2 to 8 are handled; any other value, 1 included, leaves the image as it is.
    switch (orientation) {
        case 2:
            return image.mirrored(true, false);
        case 3:
            return image.mirrored(true, true);
        case 4:
            return image.mirrored(false, true);
        case 5:  // transposed: a quarter turn clockwise, then mirrored left to right
            return turned(90).mirrored(true, false);
        case 6:
            return turned(90);
        case 7:  // transversed: a quarter turn clockwise, then mirrored top to bottom
            return turned(90).mirrored(false, true);
        case 8:
            return turned(270);
        default:
            return image;
    }
}

ThumbnailPicture MakeThumbnailPicture(const QString& path, int maxSide, QString* reason) {
    if (HasJpegExtension(path)) return FromJpeg(path, maxSide, reason);
    const QImage image = DecodeImageFile(path, reason);
    if (image.isNull()) return {};
    return {Shrunk(image, maxSide), image.size()};
}
