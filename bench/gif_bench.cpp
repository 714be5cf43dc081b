// A high-quality GIF (a palette made from the images) against the default GIF
// (the encoder's fixed palette) of the same 20 photo-like frames at 640 x 480,
// 1000 ms each: PSNR against the frames and file size. The frames are staged
// once, as a conversion stages them, and both GIFs come from the command a
// conversion runs, with the encoder program of the build.
//   gif_bench PHOTO_DIR BIN_DIR
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

#include "base/text.h"
#include "bench/benchphotos.h"
#include "bench/silenthost.h"
#include "convert/encodercommand.h"
#include "convert/framestaging.h"
#include "show/showtimeline.h"

namespace {

constexpr int kPhotos = 20;

struct GifResult {
    bool ok = false;
    qint64 bytes = 0;
    double psnr = 0;     // dB, average over the frames, RGB
    double seconds = 0;  // the encoder program's wall time
};

// Runs a program in the folder; the merged output, or an empty text with the
// reason on standard error when it fails.
QString Run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAll());
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return output;
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(output.right(2000)));
    return {};
}

// Makes the GIF from the staged frames and compares each of its frames with
// the frame it was made from, both in RGB.
GifResult MakeAndMeasure(GifQuality quality, const QString& staged, const QString& bin,
                         qint64 frameCount) {
    ConversionSettings settings;
    settings.format = VideoFormat::Gif;
    settings.gifQuality = quality;
    const QString gif = QDir(staged).filePath(
        quality == GifQuality::High ? QStringLiteral("high.gif") : QStringLiteral("default.gif"));
    const EncoderCommand command = BuildEncoderCommand(settings, gif, frameCount);

    GifResult result;
    QElapsedTimer timer;
    timer.start();
    if (Run(QDir(bin).filePath(command.program), command.arguments, staged).isEmpty())
        return result;
    result.seconds = timer.nsecsElapsed() / 1e9;
    result.bytes = QFileInfo(gif).size();

    const QString psnr =
        Run(QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-i"), gif, QStringLiteral("-r"),
             QStringLiteral("1/") + base::SecondsText(settings.durationMs),
             QStringLiteral("-start_number"), QStringLiteral("0"), QStringLiteral("-i"),
             QStringLiteral("%d.jpg"), QStringLiteral("-lavfi"),
             QStringLiteral("[1:v]fps=%1,trim=end_frame=%2,format=rgb24[ref];"
                            "[0:v]format=rgb24[gif];[gif][ref]psnr")
                 .arg(kVideoFramesPerSecond)
                 .arg(frameCount),
             QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
            staged);
    const QRegularExpressionMatch average =
        QRegularExpression(QStringLiteral("PSNR .* average:([0-9.]+)")).match(psnr);
    if (!average.hasMatch()) {
        std::fprintf(stderr, "no PSNR in: %s\n", qPrintable(psnr.right(2000)));
        return result;
    }
    result.psnr = average.captured(1).toDouble();
    result.ok = true;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: gif_bench PHOTO_DIR BIN_DIR\n");
        return 2;
    }
    const QString photos = QString::fromLocal8Bit(argv[1]);
    const QString bin = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();

    ImageFileList list;
    if (!LoadPhotos(photos, kPhotos, list)) return 1;
    QTemporaryDir work;
    SilentHost host;
    const int staged = StageFrames(list, {640, 480}, {}, work.path(), host).frames;
    const qint64 frameCount = VideoFrameCount(staged, ConversionSettings{}.durationMs);

    const GifResult basic = MakeAndMeasure(GifQuality::Default, work.path(), bin, frameCount);
    const GifResult high = MakeAndMeasure(GifQuality::High, work.path(), bin, frameCount);
    if (!basic.ok || !high.ok) return 1;
    std::printf(
        "%d photos at 640 x 480, %lld frames:\n"
        "  default GIF: %.2f dB PSNR, %lld bytes, %.2f s\n"
        "  high-quality GIF: %.2f dB PSNR, %lld bytes, %.2f s\n"
        "  PSNR gain = %+.2f dB  (target >= +3)\n"
        "  size high / default = %.3f  (target <= 1.5)\n",
        kPhotos, frameCount, basic.psnr, basic.bytes, basic.seconds, high.psnr, high.bytes,
        high.seconds, high.psnr - basic.psnr, double(high.bytes) / double(basic.bytes));
    return 0;
}
