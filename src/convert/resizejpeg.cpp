/*
 * Turns JPEG data into a staged frame: it reads the header, draws the picture into a width x
 * height frame, encodes that frame and writes it whole. ResizeJpeg reads the file first and names
 * the source in failures of the data.
 */
#include "convert/resizejpeg.h"

#include "imaging/jpegcodec.h"
#include "imaging/readimagefile.h"
#include "platform/filewriting.h"
#include "show/jpegframe.h"

namespace {

// The frame encoded as a JPEG; JpegError as DrawJpegFrame throws it.
QByteArray EncodedFrame(JpegReader& reader, int quality, int width, int height,
                        const FrameOptions& options) {
    const RgbImage frame = DrawJpegFrame(reader, width, height, options);
    return EncodeJpeg(width, height, quality, [&](int y) { return frame.Row(y); });
}

}  // namespace

base::Result<void> ResizeJpegData(const QByteArray& jpeg, const QString& destination, int quality,
                                  int width, int height, const FrameOptions& options) {
    JpegReader reader(jpeg);
    // A missing or damaged header fails here, before the frame is drawn.
    if (const base::Result<void> header = reader.ReadHeader(); !header) return header.Error();
    QByteArray encoded;
    // Exceptions become a failure with only a reason, so the caller decides what item it names.
    try {
        encoded = EncodedFrame(reader, quality, width, height, options);
    } catch (const std::exception& error) {
        // JpegError, or no memory for the frame: either way no frame of this data.
        return base::Failure{{}, QString::fromUtf8(error.what()), {}};
    }
    return platform::WriteWholeFile(destination, encoded);
}

base::Result<void> ResizeJpeg(const QString& source, const QString& destination, int quality,
                              int width, int height, const FrameOptions& options) {
    const base::Result<QByteArray> data = ReadImageFile(source);
    if (!data) return data.Error();
    const base::Result<void> made =
        ResizeJpegData(*data, destination, quality, width, height, options);
    // A failure that already names an item, such as one from the write, keeps it. A failure of the
    // data names nothing, so it gets the source.
    if (!made && made.Error().item.isEmpty()) return made.Error().About(source);
    return made;
}
