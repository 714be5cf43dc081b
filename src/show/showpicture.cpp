#include "show/showpicture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imaging/jpegcodec.h"
#include "show/framesource.h"
#include "show/jpegframe.h"
#include "show/panzoom.h"
#include "show/storedaxes.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// The most pixels a moving picture is held with, in frames of the closest
// zoom: a portrait picture panned through a landscape frame needs some three.
constexpr double kMostWorkingFrames = 4.0;

struct SwsFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// RGB to the encoders' 4:2:0 YUV (BT.601, video range), as ffmpeg's
// format=yuv420p makes it of the staged frames.
YuvFrame ToYuv(const RgbImage& rgb) {
    YuvFrame yuv(rgb.width, rgb.height);
    const std::unique_ptr<SwsContext, SwsFree> context(sws_getContext(
        rgb.width, rgb.height, AV_PIX_FMT_RGB24, rgb.width, rgb.height, AV_PIX_FMT_YUV420P,
        SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr));
    if (!context) throw JpegError("The picture could not be converted to YUV");
    const uint8_t* const in[] = {rgb.pixels.data()};
    const int inStride[] = {rgb.width * 3};
    uint8_t* out[YuvFrame::kPlanes];
    int outStride[YuvFrame::kPlanes];
    for (int p = 0; p < YuvFrame::kPlanes; ++p) {
        out[p] = yuv.Plane(p).data;
        outStride[p] = yuv.Plane(p).width;
    }
    sws_scale(context.get(), in, inStride, 0, rgb.height, out, outStride);
    return yuv;
}

// The size a moving picture is held at: each of its pixels no larger than a
// frame pixel at the closest zoom, within kMostWorkingFrames frames.
FrameSize WorkingSize(int width, int height, const Placement& place, FrameSize frame) {
    double scaleX = kMostZoom * place.target.width / place.source.width;
    double scaleY = kMostZoom * place.target.height / place.source.height;
    const double most = kMostWorkingFrames * frame.width * frame.height * kMostZoom * kMostZoom;
    const double pixels = width * scaleX * height * scaleY;
    if (pixels > most) {
        const double shrink = std::sqrt(most / pixels);
        scaleX *= shrink;
        scaleY *= shrink;
    }
    return {std::max(1, int(std::lround(width * scaleX))),
            std::max(1, int(std::lround(height * scaleY)))};
}

ShowPicture Decode(const QByteArray& data, FrameSize frame, const FrameOptions& options,
                   Motion motion, const std::function<bool()>& stopRequested) {
    JpegReader reader(data, stopRequested);
    if (const base::Result<void> header = reader.ReadHeader(); !header)
        throw JpegError(header.Error().reason.toStdString());
    const bool turned = AxesForOrientation(reader.Orientation()).transposed;
    ShowPicture picture;
    picture.pictureWidth = turned ? reader.Height() : reader.Width();
    picture.pictureHeight = turned ? reader.Width() : reader.Height();
    picture.place = PlacePicture(picture.pictureWidth, picture.pictureHeight, frame, options.fit);
    picture.moving = motion == Motion::PanAndZoom;
    if (!picture.moving) {
        picture.image = ToYuv(DrawJpegFrame(reader, frame.width, frame.height, options));
    } else {
        const FrameSize working =
            WorkingSize(picture.pictureWidth, picture.pictureHeight, picture.place, frame);
        picture.image =
            ToYuv(DrawJpegFrame(reader, working.width, working.height, {ImageFit::Stretch, true}));
    }
    return picture;
}

// For each output sample along one axis: the first of the two input samples
// it lies between and the second one's weight in 256ths; -1 outside the
// target.
struct Taps {
    std::vector<int> first;
    std::vector<int> weight;
};

// `count` output samples of `scale` frame pixels each (1 for luma, 2 for
// colour); the target covers frame pixels [targetStart, targetEnd); the view
// starts at viewStart and spans viewLength picture pixels over the target;
// the input holds `inputLength` samples, inputPerPicture of them to a
// picture pixel.
Taps MakeTaps(int count, int scale, int targetStart, int targetEnd, double viewStart,
              double viewLength, int inputLength, double inputPerPicture) {
    Taps taps{std::vector<int>(count, -1), std::vector<int>(count, 0)};
    const double picturePerFrame = viewLength / (targetEnd - targetStart);
    for (int i = 0; i < count; ++i) {
        const double centre = (i + 0.5) * scale;  // in frame pixels
        if (centre < targetStart || centre >= targetEnd) continue;
        const double picture = viewStart + (centre - targetStart) * picturePerFrame;
        const double input =
            std::clamp(picture * inputPerPicture - 0.5, 0.0, double(inputLength - 1));
        const int first = std::min(int(input), std::max(0, inputLength - 2));
        taps.first[i] = first;
        taps.weight[i] = int(std::lround((input - first) * 256));
    }
    return taps;
}

void ResamplePlane(const YuvPlane& in, const Taps& columns, const Taps& rows, YuvPlane& out) {
    const int nextColumn = in.width > 1 ? 1 : 0;
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* o = out.Row(y);
        if (rows.first[y] < 0) {
            std::fill(o, o + out.width, out.black);
            continue;
        }
        const std::uint8_t* top = in.Row(rows.first[y]);
        const std::uint8_t* bottom = in.Row(std::min(rows.first[y] + 1, in.height - 1));
        const int wy = rows.weight[y];
        for (int x = 0; x < out.width; ++x) {
            const int c = columns.first[x];
            if (c < 0) {
                o[x] = out.black;
                continue;
            }
            const int wx = columns.weight[x];
            const int upper = top[c] * (256 - wx) + top[c + nextColumn] * wx;
            const int lower = bottom[c] * (256 - wx) + bottom[c + nextColumn] * wx;
            o[x] = std::uint8_t((upper * (256 - wy) + lower * wy + (1 << 15)) >> 16);
        }
    }
}

}  // namespace

base::Result<ShowPicture> LoadShowPicture(const QString& path, FrameSize frame,
                                          const FrameOptions& options, Motion motion,
                                          const std::function<bool()>& stopRequested) {
    const FrameSourceKind kind = FrameSourceKindOf(path);
    const auto failed = [&](const QString& reason) {
        return base::Failure{FrameFailureText(path, kind), reason, path};
    };
    if (kind == FrameSourceKind::None) return failed({});
    const base::Result<QByteArray> data = FrameSourceData(path, kind);
    if (!data) return failed(data.Error().reason);
    try {
        return Decode(*data, frame, options, motion, stopRequested);
    } catch (const std::exception& error) {
        // JpegError, or no memory for the picture.
        return failed(QString::fromUtf8(error.what()));
    }
}

const YuvFrame& ShowPictureFrame(const ShowPicture& picture, FrameSize frame, int position,
                                 double time, YuvFrame& out) {
    if (!picture.moving) return picture.image;
    const ViewRect view = PanZoomView(picture.pictureWidth, picture.pictureHeight, picture.place,
                                      frame, position, time);
    const PixelRect& target = picture.place.target;
    for (int p = 0; p < YuvFrame::kPlanes; ++p) {
        const YuvPlane in = picture.image.Plane(p);
        YuvPlane o = out.Plane(p);
        const int scale = p == 0 ? 1 : 2;
        // Input samples per picture pixel; the colour planes hold half as many.
        const double perX = double(picture.image.width) / picture.pictureWidth / scale;
        const double perY = double(picture.image.height) / picture.pictureHeight / scale;
        const Taps columns = MakeTaps(o.width, scale, target.x, target.x + target.width, view.x,
                                      view.width, in.width, perX);
        const Taps rows = MakeTaps(o.height, scale, target.y, target.y + target.height, view.y,
                                   view.height, in.height, perY);
        ResamplePlane(in, columns, rows, o);
    }
    return out;
}
