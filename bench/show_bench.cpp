// The slideshow renderer, run by hand (bench/run-show) on the photo-like
// 4000x3000 JPEGs of imaging_bench:
//   show_bench frames DIR        ms per 1080p frame on one thread: a hold (the
//                                frame written as y4m to /dev/null), a crossfade
//                                frame and a pan-and-zoom frame, medians of five runs
//   show_bench memory DIR COUNT  peak memory (maximum resident set) rendering COUNT
//                                entries (the photos in turn) with Crossfade and Pan
//                                and Zoom at 1080p, frames written to /dev/null
//   show_bench smoothness        a picture of fine noise panned over 75 frames at
//                                1080p: the displacement between consecutive frames
//                                at the centre, found to a fraction of a pixel by the
//                                least squared difference, and how much it varies
#include "bench/benchphotos.h"
#include "bench/median.h"
#include "convert/y4mwriter.h"
#include "show/showpicture.h"
#include "show/showrenderer.h"
#include "show/transitionblend.h"

#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPointF>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr FrameSize kFrame{1920, 1080};
constexpr int kFrames = 50;
constexpr int kRuns = 5;

// Frames written as a y4m stream to /dev/null.
class NullStream {
public:
    NullStream() : writer_([this](const char* d, std::size_t n) { return Write(d, n); }, 25) {
        file_.open(QIODevice::WriteOnly);
    }
    bool Frame(const YuvFrame& frame) { return writer_.Write(frame); }

private:
    bool Write(const char* data, std::size_t size) {
        return file_.write(data, qint64(size)) == qint64(size);
    }
    QFile file_{u"/dev/null"_s};
    Y4mWriter writer_;
};

// The median time of one frame made and written, in ms.
double MsPerFrame(const std::function<const YuvFrame&(int)>& make) {
    NullStream out;
    std::vector<double> runs;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int k = 0; k < kFrames; ++k) out.Frame(make(k));
        runs.push_back(double(timer.nsecsElapsed()) / 1e6 / kFrames);
    }
    return Median(runs);
}

ShowPicture Load(const QString& path, Motion motion) {
    base::Result<ShowPicture> picture =
        LoadShowPicture(path, kFrame, {ImageFit::Fill, true}, motion);
    if (!picture) {
        std::fprintf(stderr, "%s\n", qPrintable(picture.Error().MessageWithReason()));
        std::exit(1);
    }
    return std::move(*picture);
}

int Frames(const QString& dir) {
    const QStringList photos = Photos(dir, 2);
    if (photos.size() < 2) return 1;
    const ShowPicture stillA = Load(photos[0], Motion::None);
    const ShowPicture stillB = Load(photos[1], Motion::None);
    const ShowPicture moving = Load(photos[0], Motion::PanAndZoom);
    YuvFrame out(kFrame.width, kFrame.height);
    const double hold = MsPerFrame([&](int) -> const YuvFrame& { return stillA.image; });
    const double crossfade = MsPerFrame([&](int k) -> const YuvFrame& {
        BlendTransition(Transition::Crossfade, stillA.image, stillB.image,
                        (k + 1.0) / (kFrames + 1), out);
        return out;
    });
    const double panZoom = MsPerFrame([&](int k) -> const YuvFrame& {
        return ShowPictureFrame(moving, kFrame, 0, (k + 0.5) / kFrames, out);
    });
    std::printf("1080p, one thread, ms per frame written to /dev/null (median of %d x %d)\n", kRuns,
                kFrames);
    std::printf("  hold       %6.2f\n  crossfade  %6.2f\n  pan-zoom   %6.2f\n", hold, crossfade,
                panZoom);
    std::printf("  working picture for pan and zoom: %d x %d\n", moving.image.width,
                moving.image.height);
    return 0;
}

int Memory(const QString& dir, int count) {
    const QStringList photos = Photos(dir, 50);
    if (photos.isEmpty()) return 1;
    std::vector<ShowEntry> entries;
    for (int i = 0; i < count; ++i) entries.push_back({photos[i % photos.size()]});
    ShowSettings settings;
    settings.frame = kFrame;
    settings.options = {ImageFit::Fill, true};
    settings.durationMs = 200;  // five frames each: the cost is decoding, as in a long show
    settings.transition = Transition::Crossfade;
    settings.transitionMs = 80;
    settings.motion = Motion::PanAndZoom;
    NullStream out;
    ShowCounts counts;
    ShowHooks hooks;
    hooks.counts = &counts;
    hooks.writeFrame = [&](const YuvFrame& frame) { return out.Frame(frame); };
    QElapsedTimer timer;
    timer.start();
    const ShowResult result = RenderShow(entries, settings, hooks);
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d entries: %lld frames in %.1f s, %d decoded, at most %d held, peak %ld MB\n",
                count, result.frames, timer.elapsed() / 1000.0, counts.decoded.load(),
                counts.mostHeld.load(), usage.ru_maxrss / 1024);
    return 0;
}

// How far the centre of frame b lies from frame a's (in luma pixels): the
// whole shift with the least squared difference over a central square, then a
// parabola through its neighbours on each axis. The square is large: over
// 256 x 256 pixels the estimate itself wandered by 0.05 pixel from frame to
// frame on the same steady pan (one frame's patch of noise fits a parabola
// worse than another's); over 512 x 512 by a third of that.
QPointF Displacement(const YuvFrame& a, const YuvFrame& b) {
    constexpr int kSide = 512;
    constexpr int kReach = 8;
    const YuvPlane pa = a.Plane(0);
    const YuvPlane pb = b.Plane(0);
    const int x0 = pa.width / 2 - kSide / 2;
    const int y0 = pa.height / 2 - kSide / 2;
    const auto ssd = [&](int dx, int dy) {
        double sum = 0;
        for (int y = 0; y < kSide; ++y) {
            const std::uint8_t* ra = pa.Row(y0 + y) + x0;
            const std::uint8_t* rb = pb.Row(y0 + y - dy) + x0 - dx;
            for (int x = 0; x < kSide; ++x) sum += double(ra[x] - rb[x]) * (ra[x] - rb[x]);
        }
        return sum;
    };
    int bestX = 0, bestY = 0;
    double best = ssd(0, 0);
    for (int dy = -kReach; dy <= kReach; ++dy)
        for (int dx = -kReach; dx <= kReach; ++dx)
            if (const double v = ssd(dx, dy); v < best) {
                best = v;
                bestX = dx;
                bestY = dy;
            }
    const auto vertex = [](double before, double at, double after) {
        const double curve = before - 2 * at + after;
        return curve > 0 ? (before - after) / (2 * curve) : 0.0;
    };
    return {bestX + vertex(ssd(bestX - 1, bestY), best, ssd(bestX + 1, bestY)),
            bestY + vertex(ssd(bestX, bestY - 1), best, ssd(bestX, bestY + 1))};
}

int Smoothness() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"noise.jpg"_s);
    QImage noise(4000, 2250, QImage::Format_RGB888);
    quint32 seed = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        uchar* row = noise.scanLine(y);
        for (int x = 0; x < noise.width() * 3; x += 3) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = row[x + 1] = row[x + 2] = uchar(seed >> 24);
        }
    }
    if (!noise.save(path, "JPEG", 95)) return 1;
    const ShowPicture picture = Load(path, Motion::PanAndZoom);
    constexpr int kPan = 75;  // 3 s
    std::vector<YuvFrame> frames(2, YuvFrame(kFrame.width, kFrame.height));
    std::vector<double> steps;
    for (int k = 0; k < kPan; ++k) {
        ShowPictureFrame(picture, kFrame, 1, (k + 0.5) / kPan, frames[k % 2]);
        if (k == 0) continue;
        const QPointF d = Displacement(frames[(k - 1) % 2], frames[k % 2]);
        steps.push_back(std::hypot(d.x(), d.y()));
    }
    const auto [least, most] = std::minmax_element(steps.begin(), steps.end());
    std::printf(
        "pan of fine noise at 1080p, %d frames: displacement %.3f to %.3f px a frame "
        "(varies by %.3f)\n",
        kPan, *least, *most, *most - *least);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == u"frames"_s) return Frames(args[2]);
    if (args.size() >= 4 && args[1] == u"memory"_s) return Memory(args[2], args[3].toInt());
    if (args.size() >= 2 && args[1] == u"smoothness"_s) return Smoothness();
    std::fprintf(stderr, "usage: show_bench frames DIR | memory DIR COUNT | smoothness\n");
    return 2;
}
