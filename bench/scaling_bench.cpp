// Smooth scaling of frames against nearest-neighbour sampling, run by hand
// (bench/run-scaling) on the photo-like 4000x3000 JPEGs of imaging_bench:
//   scaling_bench cost DIR     staging 100 photos to 1920x1080 and 1280x720 smooth and sampled,
//                              on one thread: wall and processor time, medians of three
//                              alternating runs, all in this process and each in a new one
//   scaling_bench quality DIR  the frames of 10 photos, smooth and sampled, against ffmpeg's
//                              Lanczos resize of the same decoded pixels: PSNR
//   scaling_bench detail DIR   how far the DCT may scale: a picture of pixel-level noise and
//                              photos drawn smoothly with the DCT keeping 1, 2 or 4 times the
//                              target (and not scaling at all: area over the full decode), and
//                              sampled, against ffmpeg's Lanczos resize: PSNR, and drawing time
#include "bench/framecompare.h"
#include "bench/median.h"
#include "bench/silenthost.h"
#include "convert/framestaging.h"
#include "imaging/jpegcodec.h"
#include "platform/memoryreuse.h"
#include "show/smoothscaling.h"

#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr FrameSize kFrame{1920, 1080};

QString PhotoPath(const QString& dir, int i) {
    return QDir(dir).filePath(u"photo%1.jpg"_s.arg(i, 3, 10, QChar(u'0')));
}

ImageFileList Photos(const QString& dir, int count) {
    ImageFileList list;
    for (int i = 0; i < count; ++i) list.Append({{PhotoPath(dir, i)}, 4000, 3000});
    return list;
}

long PageFaults() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double CpuSeconds() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    long faults = 0;
};

Timing TimeStaging(const ImageFileList& list, const FrameOptions& options,
                   FrameSize frame = kFrame) {
    QTemporaryDir work;
    SilentHost host;
    const double cpu = CpuSeconds();
    const long faults = PageFaults();
    QElapsedTimer timer;
    timer.start();
    const StagingResult result = StageFrames(list, frame, options, work.path(), host, 1);
    if (result.frames != list.Count()) std::fprintf(stderr, "only %d frames\n", result.frames);
    return {timer.nsecsElapsed() / 1e9, CpuSeconds() - cpu, PageFaults() - faults};
}

// Staging in a new process of this program ("stage"), as a conversion's
// first staging run meets the allocator: the figures it prints.
Timing TimeStagingAfresh(const QString& dir, int count, bool smooth, FrameSize frame) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {u"stage"_s, dir, QString::number(count), smooth ? u"smooth"_s : u"nearest"_s,
                 QString::number(frame.width), QString::number(frame.height)});
    child.waitForFinished(-1);
    Timing timing;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 3) {
        timing = {fields[0].toDouble(), fields[1].toDouble(), fields[2].toLong()};
    } else {
        std::fprintf(stderr, "staging in a new process failed\n");
    }
    return timing;
}

int Stage(const QStringList& args) {
    const bool smooth = args[4] == u"smooth"_s;
    const Timing t = TimeStaging(Photos(args[2], args[3].toInt()), {.smoothScaling = smooth},
                                 {args[5].toInt(), args[6].toInt()});
    std::printf("%f %f %ld\n", t.wall, t.cpu, t.faults);
    return 0;
}

int Cost(const QString& dir) {
    constexpr int kCount = 100;
    constexpr int kRuns = 3;
    const ImageFileList list = Photos(dir, kCount);
    TimeStaging(Photos(dir, 4), {});  // warm the file cache
    for (const FrameSize frame : {kFrame, FrameSize{1280, 720}}) {
        for (const bool afresh : {false, true}) {
            std::vector<double> nearestWall, nearestCpu, smoothWall, smoothCpu;
            for (int run = 0; run < kRuns; ++run) {
                const Timing nearest = afresh ? TimeStagingAfresh(dir, kCount, false, frame)
                                              : TimeStaging(list, {}, frame);
                const Timing smooth = afresh ? TimeStagingAfresh(dir, kCount, true, frame)
                                             : TimeStaging(list, {.smoothScaling = true}, frame);
                std::printf(
                    "run %d: nearest %.2f s (cpu %.2f s, %ld page faults), smooth %.2f s "
                    "(cpu %.2f s, %ld page faults)\n",
                    run + 1, nearest.wall, nearest.cpu, nearest.faults, smooth.wall, smooth.cpu,
                    smooth.faults);
                nearestWall.push_back(nearest.wall);
                nearestCpu.push_back(nearest.cpu);
                smoothWall.push_back(smooth.wall);
                smoothCpu.push_back(smooth.cpu);
            }
            std::printf("staging %d photos of 4000x3000 to %dx%d on one thread, %s\n", kCount,
                        frame.width, frame.height,
                        afresh ? "each run in a new process" : "all runs in this process");
            std::printf("  smooth / nearest, wall time      = %.2f  (target <= 1.10)\n",
                        Median(smoothWall) / Median(nearestWall));
            std::printf("  smooth / nearest, processor time = %.2f\n",
                        Median(smoothCpu) / Median(nearestCpu));
        }
    }
    return 0;
}

// ffmpeg's Lanczos (or other) resize of a photo's decoded pixels, as RGB.
QByteArray Reference(const QString& photo, FrameSize frame = kFrame,
                     const QString& filter = u"lanczos"_s) {
    QProcess ffmpeg;
    ffmpeg.start(u"ffmpeg"_s, {u"-v"_s, u"error"_s, u"-i"_s, photo, u"-vf"_s,
                               u"scale=%1:%2:flags=%3+accurate_rnd+full_chroma_int+full_chroma_inp,"
                               "format=rgb24"_s.arg(frame.width)
                                   .arg(frame.height)
                                   .arg(filter),
                               u"-f"_s, u"rawvideo"_s, u"-"_s});
    ffmpeg.waitForFinished(-1);
    return ffmpeg.readAllStandardOutput();
}

int Quality(const QString& dir) {
    constexpr int kCount = 10;
    const ImageFileList list = Photos(dir, kCount);
    QTemporaryDir nearest, smooth;
    SilentHost host;
    StageFrames(list, kFrame, {}, nearest.path(), host, 0);
    StageFrames(list, kFrame, {.smoothScaling = true}, smooth.path(), host, 0);
    double nearestSum = 0, smoothSum = 0;
    for (int i = 0; i < kCount; ++i) {
        const QByteArray reference = Reference(PhotoPath(dir, i));
        const QString frame = u"%1.jpg"_s.arg(i);
        nearestSum += Psnr(FramePixels(QDir(nearest.path()).filePath(frame)), reference);
        smoothSum += Psnr(FramePixels(QDir(smooth.path()).filePath(frame)), reference);
    }
    std::printf("frames of %d photos against ffmpeg's Lanczos resize of the same pixels\n", kCount);
    std::printf("  PSNR nearest %.2f dB, smooth %.2f dB\n", nearestSum / kCount,
                smoothSum / kCount);
    std::printf("  smooth - nearest = %.2f dB  (target >= 6)\n", (smoothSum - nearestSum) / kCount);
    return 0;
}

// Pixel-level noise at full strength over soft gradients: foliage, fabric or
// sensor noise at its worst.
QByteArray NoisyJpeg(int width, int height) {
    std::vector<unsigned char> row(std::size_t(width) * 3);
    quint32 state = 2463534242u;
    return EncodeJpeg(width, height, 92, [&](int y) {
        for (int x = 0; x < width * 3; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            row[x] = static_cast<unsigned char>(std::clamp(
                int(state % 160) - 80 + (x / 3) * 200 / width + y * 40 / height + 20, 0, 255));
        }
        return row.data();
    });
}

// The frame of a JPEG stretched over size: drawn smoothly with the DCT
// keeping `headroom` times the target (0: sampled by ResizeJpeg's nearest
// rule), as RGB, and the seconds it took.
QByteArray Drawn(const QByteArray& jpeg, FrameSize size, int headroom, double& seconds) {
    QElapsedTimer timer;
    timer.start();
    JpegReader reader(jpeg);
    if (!reader.ReadHeader()) return {};
    RgbImage frame{size.width, size.height,
                   std::vector<unsigned char>(std::size_t(size.width) * size.height * 3)};
    const Placement place = PlacePicture(reader.Width(), reader.Height(), size, ImageFit::Stretch);
    if (headroom > 0) {
        DrawSmoothly(reader, place, frame, headroom);
    } else {
        reader.DecodeRows([&](int y, const unsigned char* row) {
            for (int v = 0; v < size.height; ++v) {
                if (int(qint64(v) * reader.Height() / size.height) != y) continue;
                unsigned char* out = frame.pixels.data() + std::size_t(v) * size.width * 3;
                for (int u = 0; u < size.width; ++u)
                    std::memcpy(out + u * 3, row + qint64(u) * reader.Width() / size.width * 3, 3);
            }
        });
    }
    seconds += timer.nsecsElapsed() / 1e9;
    return QByteArray(reinterpret_cast<const char*>(frame.pixels.data()),
                      qsizetype(frame.pixels.size()));
}

int Detail(const QString& dir) {
    QTemporaryDir work;
    const QString noisy = QDir(work.path()).filePath(u"noisy.jpg"_s);
    {
        QFile file(noisy);
        if (!file.open(QIODevice::WriteOnly) || file.write(NoisyJpeg(4000, 3000)) < 0) return 1;
    }
    struct Way {
        const char* name;
        int headroom;
    };
    // 64: the DCT never scales 4000 x 3000 for these frames. The last way is
    // ffmpeg's own area resize of its full decode.
    const Way ways[] = {{"nearest", 0},   {"DCT to 1x", 1},       {"DCT to 2x", 2},
                        {"DCT to 4x", 4}, {"no DCT scaling", 64}, {"ffmpeg area, full decode", -1}};
    for (const FrameSize size : {FrameSize{1440, 1080}, FrameSize{1280, 720}, FrameSize{1920, 1080},
                                 FrameSize{640, 360}}) {
        struct Picture {
            const char* name;
            QStringList paths;
        } const pictures[] = {
            {"noisy fine detail", {noisy}},
            {"10 photos",
             [&] {
                 QStringList paths;
                 for (int i = 0; i < 10; ++i) paths << PhotoPath(dir, i);
                 return paths;
             }()},
        };
        for (const Picture& picture : pictures) {
            std::vector<double> psnr(std::size(ways)), seconds(std::size(ways));
            for (const QString& path : picture.paths) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly)) return 1;
                const QByteArray jpeg = file.readAll();
                const QByteArray reference = Reference(path, size);
                for (std::size_t w = 0; w < std::size(ways); ++w) {
                    const QByteArray frame = ways[w].headroom < 0
                                                 ? Reference(path, size, u"area"_s)
                                                 : Drawn(jpeg, size, ways[w].headroom, seconds[w]);
                    psnr[w] += Psnr(frame, reference) / double(picture.paths.size());
                }
            }
            std::printf("%s to %dx%d, against ffmpeg's Lanczos resize:\n", picture.name, size.width,
                        size.height);
            const double area = psnr[std::size(ways) - 1];
            for (std::size_t w = 0; w < std::size(ways); ++w) {
                std::printf("  %-24s %6.2f dB  (%+6.2f dB against area)", ways[w].name, psnr[w],
                            psnr[w] - area);
                if (ways[w].headroom >= 0)
                    std::printf("  time %.2f x nearest", seconds[w] / seconds[0]);
                std::printf("\n");
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does, so that staging in a new process is measured as it runs there.
    platform::ReuseFreedFrameMemory();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 7 && args[1] == u"stage"_s) return Stage(args);
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: scaling_bench cost|quality|detail DIR\n");
        return 2;
    }
    if (args[1] == u"cost"_s) return Cost(args[2]);
    if (args[1] == u"quality"_s) return Quality(args[2]);
    if (args[1] == u"detail"_s) return Detail(args[2]);
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
