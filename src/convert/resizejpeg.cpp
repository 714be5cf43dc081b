#include "convert/resizejpeg.h"

#include "imagelist/decodelimits.h"
#include "imagelist/imageprobe.h"
#include "imagelist/jpegcodec.h"
#include "platform/filewriting.h"
#include "platform/oserror.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace {

// Nearest-neighbour sampling of the upright picture, as the stored rows come
// from the decoder. A frame line is a frame row, or a frame column when the
// orientation turns the picture by a quarter (transposed); each line is
// taken from one stored row, and the pixels along it from stored columns.
struct Sampling {
    bool transposed = false;
    std::vector<int> lineSource;   // for each frame line: the stored row
    std::vector<int> alongSource;  // for each pixel along a line: the stored column
};

// Maps n frame positions onto `length` upright positions, reversed when asked.
std::vector<int> Positions(int n, int length, bool reversed) {
    std::vector<int> positions(n);
    for (int i = 0; i < n; ++i) {
        const int upright = int(qint64(i) * length / n);
        positions[i] = reversed ? length - 1 - upright : upright;
    }
    return positions;
}

// storedWidth x storedHeight as the file holds it; the frame is width x height.
Sampling MakeSampling(int storedWidth, int storedHeight, int orientation, int width, int height) {
    Sampling s;
    s.transposed = orientation >= 5 && orientation <= 8;
    // Whether frame lines, and the pixels along them, run backwards through
    // the stored picture.
    bool linesReversed = false;
    bool alongReversed = false;
    switch (orientation) {
        case 2:  // mirrored left-right
            alongReversed = true;
            break;
        case 3:  // turned by half a turn
            linesReversed = alongReversed = true;
            break;
        case 4:  // mirrored top-bottom
            linesReversed = true;
            break;
        case 6:  // stored a quarter turn anticlockwise: shown turned clockwise
            linesReversed = true;
            break;
        case 7:  // transposed across the other diagonal
            linesReversed = alongReversed = true;
            break;
        case 8:  // stored a quarter turn clockwise: shown turned anticlockwise
            alongReversed = true;
            break;
        default:  // 1 upright, 5 transposed
            break;
    }
    const int lines = s.transposed ? width : height;
    const int along = s.transposed ? height : width;
    s.lineSource = Positions(lines, storedHeight, linesReversed);
    s.alongSource = Positions(along, storedWidth, alongReversed);
    return s;
}

// Fills the frame (width x height, 3 bytes a pixel) from the stored rows as
// they are decoded; each stored row is looked at once, and rows that no frame
// line takes are passed over.
class FrameSampler {
public:
    FrameSampler(Sampling sampling, int width, int height)
        : s_(std::move(sampling)), width_(width), frame_(std::size_t(width) * height * 3) {
        order_.resize(s_.lineSource.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return s_.lineSource[a] < s_.lineSource[b]; });
    }

    void TakeRow(int storedRow, const unsigned char* row) {
        while (next_ < order_.size() && s_.lineSource[order_[next_]] == storedRow) {
            const int line = order_[next_++];
            // Where consecutive pixels of the line go in the frame.
            const std::size_t start =
                s_.transposed ? std::size_t(line) * 3 : std::size_t(line) * width_ * 3;
            const std::size_t step = s_.transposed ? std::size_t(width_) * 3 : 3;
            unsigned char* out = frame_.data() + start;
            for (const int column : s_.alongSource) {
                const unsigned char* in = row + std::size_t(column) * 3;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out += step;
            }
        }
    }

    const unsigned char* Row(int y) const { return frame_.data() + std::size_t(y) * width_ * 3; }

private:
    Sampling s_;
    int width_;
    std::vector<unsigned char> frame_;
    std::vector<int> order_;  // frame lines by the stored row they take
    std::size_t next_ = 0;
};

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
    // Sampled while decoding: only the frame is held, never the whole picture.
    FrameSampler sampler(
        MakeSampling(reader.Width(), reader.Height(), reader.Orientation(), width, height), width,
        height);
    reader.DecodeRows([&](int y, const unsigned char* row) { sampler.TakeRow(y, row); });
    const QByteArray frame =
        EncodeJpeg(width, height, quality, [&](int y) { return sampler.Row(y); });
    return WriteFile(destination, frame, writeError);
}

bool ResizeJpeg(const QString& source, const QString& destination, int quality, int width,
                int height, QString* writeError) {
    QByteArray data;
    QString reason;
    if (!ReadImageFile(source, &data, &reason)) return false;
    return ResizeJpegData(data, destination, quality, width, height, writeError);
}
