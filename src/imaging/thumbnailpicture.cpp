#include "imaging/thumbnailpicture.h"

#include <QTransform>

#include "imaging/colourprofile.h"
#include "imaging/exiforientation.h"
#include "imaging/imagedecode.h"
#include "imaging/imageextensions.h"
#include "imaging/jpegcodec.h"
#include "imaging/readimagefile.h"

namespace {

QImage Shrunk(const QImage& image, int maxSide) {
    if (image.width() <= maxSide && image.height() <= maxSide) return image;
    return image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The largest of libjpeg's DCT scales 1/8, 1/4, 1/2 at which the longer side
// still has maxSide pixels.
int ScaleDenominator(int width, int height, int maxSide) {
    const int longer = std::max(width, height);
    for (int denominator : {8, 4, 2})
        if ((longer + denominator - 1) / denominator >= maxSide) return denominator;
    return 1;
}

base::Result<ThumbnailPicture> FromJpeg(const QString& path, int maxSide) {
    const base::Result<QByteArray> data = ReadImageFile(path);
    if (!data) return data.Error();
    JpegReader reader(*data);
    if (const base::Result<void> header = reader.ReadHeader(); !header)
        return header.Error().About(path);
    RgbImage rgb;
    try {
        rgb = reader.Decode(ScaleDenominator(reader.Width(), reader.Height(), maxSide));
    } catch (const JpegError& error) {
        return base::Failure{{}, QString::fromUtf8(error.what()), path};
    }
    const QImage decoded(rgb.pixels.data(), rgb.width, rgb.height, rgb.width * 3,
                         QImage::Format_RGB888);
    // A picture of its own: `decoded` only borrows the pixels of rgb.
    QImage small = Shrunk(decoded, maxSide).convertToFormat(QImage::Format_RGB888).copy();
    // Shrunk first: the profile then has only the thumbnail's pixels to turn.
    if (const ColourTransform& toSrgb = reader.ColourToSrgb()) toSrgb.ApplyToImage(small);
    const int orientation = reader.Orientation();
    const bool swap = OrientationSwapsSides(orientation);
    return ThumbnailPicture{
        Upright(small, orientation),
        swap ? QSize(reader.Height(), reader.Width()) : QSize(reader.Width(), reader.Height())};
}

}  // namespace

QImage Upright(const QImage& image, int orientation) {
    const auto turned = [&image](int degrees) {
        return image.transformed(QTransform().rotate(degrees));
    };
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

base::Result<ThumbnailPicture> MakeThumbnailPicture(const QString& path, int maxSide) {
    if (HasJpegExtension(path)) return FromJpeg(path, maxSide);
    const base::Result<QImage> image = DecodeImageFile(path);
    if (!image) return image.Error();
    return ThumbnailPicture{Shrunk(*image, maxSide), image->size()};
}
