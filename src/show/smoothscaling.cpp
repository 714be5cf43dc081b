#include "show/smoothscaling.h"

#include "show/storedaxes.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Area averaging: each target pixel is the mean of the source pixels it
// covers, so fine detail becomes its average instead of aliasing. After an
// exact 2 x 2 averaging (see DrawFromRgb) a last step of less than two is
// left to bicubic interpolation, which keeps the detail the area filter's
// coarse footprint would blur there.
int Filter(bool halved, int inWidth, int inHeight, int outWidth, int outHeight) {
    const bool averaging = inWidth >= 2 * outWidth && inHeight >= 2 * outHeight;
    return halved && !averaging ? SWS_BICUBIC : SWS_AREA;
}

// Averages each 2 x 2 block of two RGB rows of `width` pixels into one row
// of (width + 1) / 2; a last odd column stands alone.
void AverageTwoByTwo(const unsigned char* a, const unsigned char* b, int width,
                     unsigned char* out) {
    for (int x = 0; x + 1 < width; x += 2, a += 6, b += 6, out += 3) {
        for (int c = 0; c < 3; ++c)
            out[c] = (unsigned char)((a[c] + a[c + 3] + b[c] + b[c + 3] + 2) >> 2);
    }
    if (width % 2) {
        for (int c = 0; c < 3; ++c) out[c] = (unsigned char)((a[c] + b[c] + 1) >> 1);
    }
}

// Rows handed to swscale at a time.
constexpr int kSliceRows = 16;

// swscale's vector code may read and write a little past a row's end; rows
// start aligned.
constexpr std::size_t kPadding = 64;

std::size_t RowBytes(int width) {
    return (std::size_t(width) + kPadding - 1) / kPadding * kPadding;
}

struct SwsFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The largest DCT scaling (8, 4, 2 or 1) that leaves the stored part at least
// headroom times width x height.
int DctScale(PixelRect part, int width, int height, int headroom) {
    for (const int scale : {8, 4, 2}) {
        if (part.width >= qint64(width) * scale * headroom &&
            part.height >= qint64(height) * scale * headroom) {
            return scale;
        }
    }
    return 1;
}

// [start, end) of a stored range in the picture scaled by 1/scale, which is
// `scaled` long; never empty.
std::pair<int, int> ScaledRange(int start, int length, int scale, int scaled) {
    const int first = std::min((start + scale / 2) / scale, scaled - 1);
    const int last = std::clamp((start + length + scale / 2) / scale, first + 1, scaled);
    return {first, last};
}

// The resampled part as planes of G, B and R (swscale's order for planar
// RGB, which it writes without a detour through YUV). Left uninitialised:
// swscale writes every pixel.
struct Planes {
    Planes(int width, int height)
        : rowBytes(RowBytes(width)),
          planeBytes(rowBytes * height),
          bytes(new unsigned char[3 * planeBytes + kPadding]) {}
    unsigned char* Plane(int p) const { return bytes.get() + p * planeBytes; }
    std::size_t rowBytes;
    std::size_t planeBytes;
    std::unique_ptr<unsigned char[]> bytes;
};

// Resamples rows of in, starting at row `first`, into out with context.
void Scale(SwsContext* context, const uint8_t* const in[], const int strides[], int first, int rows,
           Planes& out) {
    uint8_t* const planes[] = {out.Plane(0), out.Plane(1), out.Plane(2)};
    const int outStrides[] = {int(out.rowBytes), int(out.rowBytes), int(out.rowBytes)};
    sws_scale(context, in, strides, first, rows, planes, outStrides);
}

// libswscale 6.7 (ffmpeg 5.1) follows a wild pointer when a picture comes in
// bands of rows and one target pixel averages more than about 167 source
// pixels either way (about 253 without SWS_ACCURATE_RND); the whole picture
// given at once is resampled soundly. So bands are reduced at most this much
// each way.
constexpr int kMaxBandedReduction = 128;

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// Resamples a picture of inWidth x inHeight that comes in bands of rows, top
// to bottom, into part, which is outWidth x outHeight. A reduction beyond
// kMaxBandedReduction takes two passes: the bands go into a picture that
// much smaller, held whole, which one call then reduces to the target. A
// smaller one goes straight to the target, as one pass would.
class BandedScaler {
public:
    BandedScaler(int inWidth, int inHeight, AVPixelFormat format, int outWidth, int outHeight,
                 int flags, Planes& part)
        : inHeight_(inHeight),
          betweenWidth_(std::max(outWidth, CeilDiv(inWidth, kMaxBandedReduction))),
          betweenHeight_(std::max(outHeight, CeilDiv(inHeight, kMaxBandedReduction))),
          part_(part) {
        if (betweenWidth_ != outWidth || betweenHeight_ != outHeight) {
            between_.emplace(betweenWidth_, betweenHeight_);
            whole_.reset(sws_getContext(betweenWidth_, betweenHeight_, AV_PIX_FMT_GBRP, outWidth,
                                        outHeight, AV_PIX_FMT_GBRP, flags, nullptr, nullptr,
                                        nullptr));
            if (!whole_) throw JpegError("The picture could not be resampled");
        }
        bands_.reset(sws_getContext(inWidth, inHeight, format, betweenWidth_, betweenHeight_,
                                    AV_PIX_FMT_GBRP, flags, nullptr, nullptr, nullptr));
        if (!bands_) throw JpegError("The picture could not be resampled");
    }

    // The context that takes the bands, for its colour details.
    SwsContext* Bands() const { return bands_.get(); }

    // Resamples the next `rows` rows; the last band completes the part.
    void Take(const uint8_t* const in[], const int strides[], int rows) {
        Scale(bands_.get(), in, strides, taken_, rows, between_ ? *between_ : part_);
        taken_ += rows;
        if (between_ && taken_ == inHeight_) {
            const uint8_t* const planes[] = {between_->Plane(0), between_->Plane(1),
                                             between_->Plane(2)};
            const int rowBytes = int(between_->rowBytes);
            const int planeStrides[] = {rowBytes, rowBytes, rowBytes};
            Scale(whole_.get(), planes, planeStrides, 0, betweenHeight_, part_);
        }
    }

private:
    int inHeight_;
    int betweenWidth_;
    int betweenHeight_;
    Planes& part_;
    std::optional<Planes> between_;
    std::unique_ptr<SwsContext, SwsFree> bands_;
    std::unique_ptr<SwsContext, SwsFree> whole_;
    int taken_ = 0;
};

// Copies the resampled part, held as stored (rows of the stored picture's
// direction), upright into the frame's target rectangle: each target row is
// a stored row or column, walked forwards or backwards.
void PlaceUpright(const Planes& part, int partWidth, int partHeight, StoredAxes axes,
                  PixelRect target, RgbImage& frame) {
    const std::ptrdiff_t row = std::ptrdiff_t(part.rowBytes);
    const std::ptrdiff_t step =
        axes.transposed ? (axes.rowsReversed ? -row : row) : (axes.columnsReversed ? -1 : 1);
    const unsigned char* g = part.Plane(0);
    const unsigned char* b = part.Plane(1);
    const unsigned char* r = part.Plane(2);
    for (int v = 0; v < target.height; ++v) {
        // Where the target row's first pixel is held.
        const int firstRow = axes.transposed ? 0 : v;
        const int firstColumn = axes.transposed ? v : 0;
        std::ptrdiff_t at = (axes.rowsReversed ? partHeight - 1 - firstRow : firstRow) * row +
                            (axes.columnsReversed ? partWidth - 1 - firstColumn : firstColumn);
        unsigned char* out =
            frame.pixels.data() + (std::size_t(target.y + v) * frame.width + target.x) * 3;
        for (int u = 0; u < target.width; ++u, out += 3, at += step) {
            out[0] = r[at];
            out[1] = g[at];
            out[2] = b[at];
        }
    }
}

// The YUV pixel format with colour planes 1 << shiftX by 1 << shiftY times
// smaller, or AV_PIX_FMT_NONE.
AVPixelFormat YuvFormat(int shiftX, int shiftY) {
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV440P,
          AV_PIX_FMT_YUV411P, AV_PIX_FMT_YUV410P}) {
        int x = 0, y = 0;
        av_pix_fmt_get_chroma_sub_sample(format, &x, &y);
        if (x == shiftX && y == shiftY) return format;
    }
    return AV_PIX_FMT_NONE;
}

// Resamples the stored part [left, left + width) x [top, top + height) of a
// YCbCr JPEG straight from its planes as decoded, into part: the widening of
// the colour planes and the step to RGB happen at the target's size. False
// when the picture is not stored that way (nothing decoded then).
bool DrawFromYcbcr(JpegReader& reader, int scale, int left, int top, int width, int height,
                   int outWidth, int outHeight, Planes& part) {
    std::optional<BandedScaler> scaler;
    JpegReader::YcbcrLayout layout;
    const auto begin = [&](const JpegReader::YcbcrLayout& l) {
        const AVPixelFormat format = YuvFormat(l.chromaShiftX, l.chromaShiftY);
        if (format == AV_PIX_FMT_NONE) return false;
        layout = l;
        // The colour planes' samples stay whole: the part starts on one.
        left &= ~((1 << l.chromaShiftX) - 1);
        top &= ~((1 << l.chromaShiftY) - 1);
        width = std::min(width, l.width - left);
        height = std::min(height, l.height - top);
        scaler.emplace(width, height, format, outWidth, outHeight,
                       SWS_AREA | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, part);
        // JPEG's YCbCr: BT.601 over the full range of values.
        const int* const bt601 = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(scaler->Bands(), bt601, 1, bt601, 1, 0, 1 << 16, 1 << 16);
        return true;
    };
    const auto band = [&](int first, int rows, const unsigned char* const planes[3],
                          const int strides[3]) {
        const int from = std::max(first, top);
        const int to = std::min(first + rows, top + height);
        if (from >= to) return;
        const uint8_t* in[3];
        for (int p = 0; p < 3; ++p) {
            const int shiftX = p ? layout.chromaShiftX : 0;
            const int shiftY = p ? layout.chromaShiftY : 0;
            in[p] = planes[p] + std::ptrdiff_t((from - first) >> shiftY) * strides[p] +
                    (left >> shiftX);
        }
        scaler->Take(in, strides, to - from);
    };
    return reader.DecodeYcbcr(begin, band, scale);
}

// Resamples the stored part [left, left + width) x [top, top + height) of the
// picture decoded as RGB into part (any JPEG: grey, RGB or four-colour ones
// too).
void DrawFromRgb(JpegReader& reader, int scale, int left, int top, int inWidth, int inHeight,
                 int outWidth, int outHeight, Planes& part) {
    const int bottom = top + inHeight;
    // Where the area filter would average 2.5 pixels or more each way (the
    // DCT stopped short of a halving that would leave less than the headroom
    // times the target), 2 x 2 blocks are averaged exactly first and the
    // remaining step of 1.25 or more is left to bicubic interpolation: a
    // sharper frame for a quarter of the scaler's work.
    const bool halve = qint64(inWidth) * 2 >= qint64(outWidth) * 5 &&
                       qint64(inHeight) * 2 >= qint64(outHeight) * 5;
    const int srcWidth = halve ? (inWidth + 1) / 2 : inWidth;
    const int srcHeight = halve ? (inHeight + 1) / 2 : inHeight;

    BandedScaler scaler(srcWidth, srcHeight, AV_PIX_FMT_RGB24, outWidth, outHeight,
                        Filter(halve, srcWidth, srcHeight, outWidth, outHeight), part);

    // Rows of the part go to swscale as they come, a slice at a time.
    const std::size_t sliceRowBytes = RowBytes(srcWidth * 3);
    std::vector<unsigned char> slice(sliceRowBytes * kSliceRows + kPadding);
    std::vector<unsigned char> pending(halve ? std::size_t(inWidth) * 3 : 0);
    int sliceRows = 0;
    const auto flush = [&] {
        const uint8_t* const in[] = {slice.data()};
        const int inStride[] = {int(sliceRowBytes)};
        scaler.Take(in, inStride, sliceRows);
        sliceRows = 0;
    };
    reader.DecodeRows(
        [&](int y, const unsigned char* row) {
            if (y < top || y >= bottom) return;
            row += std::size_t(left) * 3;
            unsigned char* to = slice.data() + sliceRows * sliceRowBytes;
            if (!halve) {
                std::memcpy(to, row, std::size_t(inWidth) * 3);
            } else if ((y - top) % 2 == 0 && y != bottom - 1) {
                std::memcpy(pending.data(), row, pending.size());
                return;
            } else {
                // A last odd row stands alone.
                AverageTwoByTwo((y - top) % 2 ? pending.data() : row, row, inWidth, to);
            }
            if (++sliceRows == kSliceRows || y == bottom - 1) flush();
        },
        scale, inWidth >= 2 * outWidth && inHeight >= 2 * outHeight);
}

}  // namespace

void DrawSmoothly(JpegReader& reader, const Placement& place, RgbImage& frame, int dctHeadroom) {
    const StoredAxes axes = AxesForOrientation(reader.Orientation());
    const PixelRect stored = StoredRect(place.source, axes, reader.Width(), reader.Height());
    // The target's size in the stored picture's direction.
    const int outWidth = axes.transposed ? place.target.height : place.target.width;
    const int outHeight = axes.transposed ? place.target.width : place.target.height;

    const int scale = DctScale(stored, outWidth, outHeight, dctHeadroom);
    const auto [left, right] =
        ScaledRange(stored.x, stored.width, scale, (reader.Width() + scale - 1) / scale);
    const auto [top, bottom] =
        ScaledRange(stored.y, stored.height, scale, (reader.Height() + scale - 1) / scale);

    Planes part(outWidth, outHeight);
    if (!DrawFromYcbcr(reader, scale, left, top, right - left, bottom - top, outWidth, outHeight,
                       part)) {
        DrawFromRgb(reader, scale, left, top, right - left, bottom - top, outWidth, outHeight,
                    part);
    }
    PlaceUpright(part, outWidth, outHeight, axes, place.target, frame);
}
