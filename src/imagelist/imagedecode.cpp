#include "imagelist/imagedecode.h"

#include "imagelist/decodelimits.h"
#include "imagelist/decodermessages.h"
#include "imagelist/imagecompleteness.h"
#include "imagelist/imageprobe.h"
#include "imagelist/pngcodec.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

using namespace Qt::StringLiterals;

QImage DecodeImageFile(const QString& path, QString* reason) {
    QByteArray data;
    if (!ReadImageFile(path, &data, reason)) return {};
    if (IsPngData(data)) return DecodePng(data, reason);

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
        *reason = u"The image is too large to decode (%1 x %2 pixels)"_s.arg(declared.width())
                      .arg(declared.height());
        return {};
    }
    if (IsTruncatedBmp(data) || IsTruncatedGif(data)) {
        *reason = u"The file ends before the image does"_s;
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) *reason = messages.WithDetails(reader.errorString());
    return image;
}
