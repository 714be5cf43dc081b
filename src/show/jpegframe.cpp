#include "show/jpegframe.h"

#include "imaging/colourprofile.h"
#include "imaging/decodelimits.h"
#include "show/smoothscaling.h"
#include "show/storedaxes.h"

#include <algorithm>
#include <vector>

namespace {

// Nearest-neighbour sampling of the upright picture, as the stored rows come
// from the decoder. A frame line is a row of the target rectangle, or a column
// of it when the orientation turns the picture by a quarter (transposed); each
// line is taken from one stored row, and the pixels along it from stored
// columns.
struct Sampling {
    std::size_t firstPixel = 0;    // byte offset of the target's top left pixel in the frame
    std::size_t lineStep = 0;      // bytes from one frame line to the next
    std::size_t alongStep = 0;     // bytes from one pixel of a line to the next
    std::vector<int> lineSource;   // for each frame line: the stored row
    std::vector<int> alongSource;  // for each pixel along a line: the stored column
};

// Maps n frame positions onto the `length` upright positions from `offset`,
// in a picture `total` positions long, reversed when asked.
std::vector<int> Positions(int n, int offset, int length, int total, bool reversed) {
    std::vector<int> positions(n);
    for (int i = 0; i < n; ++i) {
        const int upright = offset + int(qint64(i) * length / n);
        positions[i] = reversed ? total - 1 - upright : upright;
    }
    return positions;
}

// storedWidth x storedHeight as the file holds it; the frame is frameWidth wide.
Sampling MakeSampling(int storedWidth, int storedHeight, int orientation, const Placement& place,
                      int frameWidth) {
    const StoredAxes axes = AxesForOrientation(orientation);
    const PixelRect& from = place.source;
    const PixelRect& to = place.target;
    Sampling s;
    s.firstPixel = (std::size_t(to.y) * frameWidth + to.x) * 3;
    const std::size_t row = std::size_t(frameWidth) * 3;
    s.lineStep = axes.transposed ? 3 : row;
    s.alongStep = axes.transposed ? row : 3;
    if (axes.transposed) {
        s.lineSource = Positions(to.width, from.x, from.width, storedHeight, axes.rowsReversed);
        s.alongSource =
            Positions(to.height, from.y, from.height, storedWidth, axes.columnsReversed);
    } else {
        s.lineSource = Positions(to.height, from.y, from.height, storedHeight, axes.rowsReversed);
        s.alongSource = Positions(to.width, from.x, from.width, storedWidth, axes.columnsReversed);
    }
    return s;
}

// Fills the frame's target rectangle from the stored rows as they are
// decoded; each stored row is looked at once, and rows that no frame line
// takes are passed over.
class FrameSampler {
public:
    FrameSampler(Sampling sampling, RgbImage& frame) : s_(std::move(sampling)), frame_(frame) {
        order_.resize(s_.lineSource.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](int a, int b) { return s_.lineSource[a] < s_.lineSource[b]; });
    }

    void TakeRow(int storedRow, const unsigned char* row) {
        while (next_ < order_.size() && s_.lineSource[order_[next_]] == storedRow) {
            const int line = order_[next_++];
            unsigned char* out = frame_.pixels.data() + s_.firstPixel + line * s_.lineStep;
            for (const int column : s_.alongSource) {
                const unsigned char* in = row + std::size_t(column) * 3;
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out += s_.alongStep;
            }
        }
    }

private:
    Sampling s_;
    RgbImage& frame_;
    std::vector<int> order_;  // frame lines by the stored row they take
    std::size_t next_ = 0;
};

}  // namespace

RgbImage DrawJpegFrame(JpegReader& reader, int width, int height, const FrameOptions& options) {
    if (!decodelimits::FitsLimits(width, height, 3)) {
        throw JpegError("The frame size is beyond the decoding limits");
    }
    const bool turned = AxesForOrientation(reader.Orientation()).transposed;
    const Placement place =
        PlacePicture(turned ? reader.Height() : reader.Width(),
                     turned ? reader.Width() : reader.Height(), {width, height}, options.fit);
    // Black where the picture does not reach.
    RgbImage frame{width, height, std::vector<unsigned char>(std::size_t(width) * height * 3)};
    // Scaled while decoding: only the frame is held, never the whole picture.
    if (options.smoothScaling) {
        DrawSmoothly(reader, place, frame);
    } else {
        FrameSampler sampler(
            MakeSampling(reader.Width(), reader.Height(), reader.Orientation(), place, width),
            frame);
        reader.DecodeRows([&](int y, const unsigned char* row) { sampler.TakeRow(y, row); });
    }
    // Only the pixels that reach the frame go through the file's profile.
    if (const ColourTransform& toSrgb = reader.ColourToSrgb()) {
        const PixelRect& to = place.target;
        for (int y = to.y; y < to.y + to.height; ++y) {
            unsigned char* row = frame.pixels.data() + (std::size_t(y) * width + to.x) * 3;
            toSrgb.Apply(row, row, std::size_t(to.width));
        }
    }
    return frame;
}
