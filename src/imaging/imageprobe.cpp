#include "imaging/imageprobe.h"

#include "imaging/exiforientation.h"
#include "imaging/imagedecode.h"
#include "imaging/imageextensions.h"
#include "imaging/jpegcodec.h"
#include "imaging/readimagefile.h"

using namespace Qt::StringLiterals;

namespace {

base::Result<QSize> ProbeJpeg(const QString& path, const std::function<bool()>& stopRequested) {
    const base::Result<QByteArray> data = ReadImageFile(path);
    if (!data) return data.Error();
    JpegReader reader(*data, stopRequested);
    if (const base::Result<void> header = reader.ReadHeader(); !header)
        return header.Error().About(path);
    try {
        // DCT scaling skips most of the inverse transform and colour work but
        // still entropy-decodes every block, so truncation and corrupt data
        // are found just as a full decode finds them.
        reader.Decode(8);
    } catch (const JpegError& error) {
        return base::Failure{{}, QString::fromUtf8(error.what()), path};
    }
    const bool swap = OrientationSwapsSides(reader.Orientation());
    return swap ? QSize(reader.Height(), reader.Width()) : QSize(reader.Width(), reader.Height());
}

}  // namespace

base::Result<QSize> ProbeImageSize(const QString& path,
                                   const std::function<bool()>& stopRequested) {
    if (stopRequested && stopRequested())
        return base::Failure{{}, u"Stopped before decoding"_s, path};
    if (HasJpegExtension(path)) return ProbeJpeg(path, stopRequested);
    const base::Result<QImage> image = DecodeImageFile(path);
    if (!image) return image.Error();
    return image->size();
}
