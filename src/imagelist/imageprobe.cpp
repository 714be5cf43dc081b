/*
 * Learns an image's size by decoding it: ProbeImageSize checks for a stop, then sends names with a
 * JPEG extension to JpegReader and all others to DecodeImageFile. ReadImageFile turns the
 * platform's read status into a reason. Each failure becomes an ImageProbe with ok false, a zero
 * size and that reason.
 */
#include "imagelist/imageprobe.h"

#include "imagelist/decodelimits.h"
#include "imagelist/exiforientation.h"
#include "imagelist/imagedecode.h"
#include "imagelist/imageextensions.h"
#include "imagelist/jpegcodec.h"

#include "platform/regularfile.h"

using namespace Qt::StringLiterals;

bool ReadImageFile(const QString& path, QByteArray* data, QString* reason) {
    const platform::FileRead read =
        platform::ReadRegularFile(path, decodelimits::kMaxFileBytes, data);
    // Each status but Read leaves a reason for the refusal and returns false.
    switch (read.status) {
        case platform::FileReadStatus::Read:
            return true;
        case platform::FileReadStatus::Failed:
            *reason = read.reason;
            break;
        case platform::FileReadStatus::NotRegular:
            *reason = u"Not a regular file (%1)"_s.arg(read.reason);
            break;
        case platform::FileReadStatus::TooLarge:
            *reason = u"The file is too large to be an image"_s;
            break;
    }
    return false;
}

namespace {

ImageProbe Refused(QString reason) {
    ImageProbe probe;
    probe.reason = std::move(reason);
    return probe;
}

ImageProbe ProbeJpeg(const QString& path, const std::function<bool()>& stopRequested) {
    QByteArray data;
    QString reason;
    if (!ReadImageFile(path, &data, &reason)) return Refused(reason);
    JpegReader reader(data, stopRequested);
    if (!reader.ReadHeader(&reason)) return Refused(reason);
    try {
        // DCT scaling skips most of the inverse transform and colour work but
        // still entropy-decodes every block, so truncation and corrupt data
        // are found just as a full decode finds them.
        reader.Decode(8);
    } catch (const JpegError& error) {
        // A JpegError thrown while decoding, such as for damaged data, becomes the refusal reason.
        return Refused(QString::fromUtf8(error.what()));
    }
    ImageProbe probe;
    probe.ok = true;
    // With sides swapped, a 4000 x 3000 picture gives a probe 3000 wide and 4000 high.
    const bool swap = OrientationSwapsSides(reader.Orientation());
    probe.width = swap ? reader.Height() : reader.Width();
    probe.height = swap ? reader.Width() : reader.Height();
    return probe;
}

}  // namespace

ImageProbe ProbeImageSize(const QString& path, const std::function<bool()>& stopRequested) {
    // Checked first, so a stopped run reads no further files.
    if (stopRequested && stopRequested()) return Refused(u"Stopped before decoding"_s);
    // Chosen by name only: JPEG data under another name goes to DecodeImageFile.
    if (HasJpegExtension(path)) return ProbeJpeg(path, stopRequested);
    QString reason;
    const QImage image = DecodeImageFile(path, &reason);
    if (image.isNull()) return Refused(reason);
    ImageProbe probe;
    probe.ok = true;
    probe.width = image.width();
    probe.height = image.height();
    return probe;
}
