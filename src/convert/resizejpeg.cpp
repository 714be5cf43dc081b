#include "convert/resizejpeg.h"

#include "imagelist/decodelimits.h"
#include "imagelist/imageprobe.h"
#include "imagelist/jpegcodec.h"
#include "platform/filewriting.h"
#include "platform/oserror.h"

#include <QFile>

#include <vector>

namespace {

// Byte offsets into the decoded picture for nearest-neighbour sampling of
// the upright picture: the pixel for frame (x, y) starts at
// rowOffset[y] + columnOffset[x]. The orientation decides whether a frame
// column walks along a stored row or down a stored column, and in which
// direction.
struct SamplingTables {
    std::vector<std::size_t> rowOffset;
    std::vector<std::size_t> columnOffset;
};

// Maps n frame positions onto `length` upright positions, reversed when asked,
// each scaled by `stride` bytes.
std::vector<std::size_t> Positions(int n, int length, bool reversed, std::size_t stride) {
    std::vector<std::size_t> offsets(n);
    for (int i = 0; i < n; ++i) {
        const qint64 upright = qint64(i) * length / n;
        offsets[i] = std::size_t(reversed ? length - 1 - upright : upright) * stride;
    }
    return offsets;
}

SamplingTables MakeSamplingTables(const RgbImage& image, int orientation, int width, int height) {
    const std::size_t pixel = 3;
    const std::size_t line = std::size_t(image.width) * 3;
    SamplingTables t;
    switch (orientation) {
        case 2:  // mirrored left-right
            t.columnOffset = Positions(width, image.width, true, pixel);
            t.rowOffset = Positions(height, image.height, false, line);
            break;
        case 3:  // turned by half a turn
            t.columnOffset = Positions(width, image.width, true, pixel);
            t.rowOffset = Positions(height, image.height, true, line);
            break;
        case 4:  // mirrored top-bottom
            t.columnOffset = Positions(width, image.width, false, pixel);
            t.rowOffset = Positions(height, image.height, true, line);
            break;
        case 5:  // transposed
            t.columnOffset = Positions(width, image.height, false, line);
            t.rowOffset = Positions(height, image.width, false, pixel);
            break;
        case 6:  // stored a quarter turn anticlockwise: shown turned clockwise
            t.columnOffset = Positions(width, image.height, true, line);
            t.rowOffset = Positions(height, image.width, false, pixel);
            break;
        case 7:  // transposed across the other diagonal
            t.columnOffset = Positions(width, image.height, true, line);
            t.rowOffset = Positions(height, image.width, true, pixel);
            break;
        case 8:  // stored a quarter turn clockwise: shown turned anticlockwise
            t.columnOffset = Positions(width, image.height, false, line);
            t.rowOffset = Positions(height, image.width, true, pixel);
            break;
        default:
            t.columnOffset = Positions(width, image.width, false, pixel);
            t.rowOffset = Positions(height, image.height, false, line);
            break;
    }
    return t;
}

bool WriteFile(const QString& path, const QByteArray& data, QString* error) {
    const int code = platform::WriteWholeFile(path, data);
    if (code != 0 && error) *error = platform::OsError(code).Text();
    return code == 0;
}

}  // namespace

bool ResizeJpegData(const QByteArray& jpeg, const QString& destination, int quality, int width,
                    int height, QString* writeError) {
    if (!decodelimits::FitsLimits(width, height, 3)) {
        throw JpegError("The frame size is beyond the decoding limits");
    }
    JpegReader reader(jpeg);
    if (!reader.ReadHeader()) return false;
    const RgbImage image = reader.Decode();
    const SamplingTables tables = MakeSamplingTables(image, reader.Orientation(), width, height);

    std::vector<unsigned char> row(std::size_t(width) * 3);
    const QByteArray frame = EncodeJpeg(width, height, quality, [&](int y) {
        const unsigned char* base = image.pixels.data() + tables.rowOffset[y];
        unsigned char* out = row.data();
        for (const std::size_t offset : tables.columnOffset) {
            const unsigned char* in = base + offset;
            *out++ = in[0];
            *out++ = in[1];
            *out++ = in[2];
        }
        return row.data();
    });
    return WriteFile(destination, frame, writeError);
}

bool ResizeJpeg(const QString& source, const QString& destination, int quality, int width,
                int height, QString* writeError) {
    QByteArray data;
    QString reason;
    if (!ReadImageFile(source, &data, &reason)) return false;
    return ResizeJpegData(data, destination, quality, width, height, writeError);
}
