#include "imagelist/qtimagedecode.h"

#include "imagelist/decodelimits.h"

#include <QImageReader>

using namespace Qt::StringLiterals;

QImage DecodeWithQt(const QString& path, QString* reason) {
    QImageReader reader(path);
    reader.setAllocationLimit(decodelimits::kMaxDecodedMegabytes);
    // Checked before decoding, for a clear reason; the allocation limit above
    // still guards readers that can't tell their size in advance.
    const QSize declared = reader.size();
    if (declared.isValid() && !decodelimits::FitsLimits(declared.width(), declared.height(), 4)) {
        *reason = u"The image is too large to decode (%1 x %2 pixels)"_s.arg(declared.width())
                      .arg(declared.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) *reason = reader.errorString();
    return image;
}
