#include "imaging/imagedecode.h"

#include "imaging/colourprofile.h"
#include "imaging/decodelimits.h"
#include "imaging/decodermessages.h"
#include "imaging/imagecompleteness.h"
#include "imaging/pngcodec.h"
#include "imaging/readimagefile.h"
#include "imaging/tiffprofile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace {

// A TIFF's picture turned into sRGB by its embedded profile, at 16 bits when
// it has them; as it is without one, and any other picture as it is.
QImage InSrgb(QImage image, QByteArrayView data) {
    const QByteArray profile = TiffIccProfile(data);
    if (profile.isEmpty()) return image;
    const bool wide = image.depth() == 64 || image.format() == QImage::Format_Grayscale16;
    const ColourTransform toSrgb = ColourTransform::FromIccProfile(
        profile, wide ? ColourTransform::Pixels::Rgba16 : ColourTransform::Pixels::Rgba8);
    if (!toSrgb) return image;
    image = image.convertToFormat(wide ? QImage::Format_RGBA64 : QImage::Format_RGBA8888);
    toSrgb.ApplyToImage(image);
    return wide ? image.convertToFormat(QImage::Format_RGBA8888) : image;
}

}  // namespace

base::Result<QImage> DecodeImageFile(const QString& path) {
    base::Result<QByteArray> read = ReadImageFile(path);
    if (!read) return read.Error();
    QByteArray& data = *read;
    const auto refused = [&path](QString reason) {
        return base::Failure{{}, std::move(reason), path};
    };
    if (IsPngData(data)) {
        base::Result<QImage> png = DecodePng(data);
        if (!png) return png.Error().About(path);
        return png;
    }

    DecoderMessages messages(QFileInfo(path).fileName());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The name's extension is tried first, then the content decides. PNG data
    // went to libpng above, so a ".png" name tells nothing more.
    QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (format == "png") format.clear();
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(decodelimits::kMaxDecodedMegabytes);
    // Checked before decoding, for a clear reason; the allocation limit above
    // still guards readers that can't tell their size in advance.
    const QSize declared = reader.size();
    if (declared.isValid() && !decodelimits::FitsLimits(declared.width(), declared.height(), 4)) {
        return refused(u"The image is too large to decode (%1 x %2 pixels)"_s.arg(declared.width())
                           .arg(declared.height()));
    }
    if (IsTruncatedBmp(data) || IsTruncatedGif(data))
        return refused(u"The file ends before the image does"_s);
    QImage image = reader.read();
    if (image.isNull()) return refused(messages.WithDetails(reader.errorString()));
    return InSrgb(std::move(image), data);
}
