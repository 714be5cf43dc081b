// Converting 50 photo-like 4000x3000 JPEGs to a 1920x1080 MP4 with the
// Software encoder at 1000 ms per image (RunConversion: working folder,
// staging, encoder run, check), against the floor: the encoder program alone
// on frames staged beforehand. Medians of three alternating runs.
//   conversion_bench PHOTO_DIR BIN_DIR
// With "cli" first: imagoreel-cli as a user runs it on 12 of those photos
// (adding, which learns every size, then the conversion), against the same
// floor. Medians of five alternating runs.
//   conversion_bench cli PHOTO_DIR BIN_DIR [OTHER_BIN_DIR...]
#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/benchphotos.h"
#include "bench/median.h"
#include "bench/silenthost.h"
#include "convert/conversionlog.h"
#include "convert/encodercommand.h"
#include "convert/framestaging.h"
#include "convert/runconversion.h"

namespace {

constexpr int kPhotos = 50;
constexpr int kRuns = 3;
constexpr int kCliPhotos = 12;
constexpr int kCliRuns = 5;

// What both measurements convert with: MP4, Software, 1920 x 1080, 1000 ms.
ConversionSettings BenchSettings() {
    ConversionSettings settings;
    settings.formatText = QStringLiteral("MP4");
    settings.encoder = EncoderChoice::Software;
    settings.resolutionIndex = 2;
    settings.durationMs = 1000;
    return settings;
}

// The frames as the conversion stages them, in <work>/staged, for the encoder
// alone.
struct FloorFrames {
    QString folder;
    int frames = 0;  // images staged
};

FloorFrames StageForTheFloor(const ImageFileList& list, const QTemporaryDir& work,
                             ConversionHost& host) {
    const QString staged = work.filePath(QStringLiteral("staged"));
    QDir().mkpath(staged);
    return {staged, StageFrames(list, {1920, 1080}, {}, staged, host).frames};
}

struct Timing {
    double wall = -1;  // seconds; -1 when the program failed
    double cpu = 0;    // user and system seconds of the program and everything it waited for
};

double ChildrenCpuSeconds() {
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What the program takes.
Timing TimeProgram(
    const QString& program, const QStringList& arguments, const QString& folder,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (%d): %s\n", qPrintable(program), process.exitCode(),
                     process.readAll().right(2000).constData());
        return {};
    }
    return {timer.nsecsElapsed() / 1e9, ChildrenCpuSeconds() - cpuBefore};
}

// bins[0] is this build's program folder; a further one (a build of another
// version, say) is measured in the same runs, for a comparison.
int CliBench(const QString& photos, const QStringList& bins) {
    ImageFileList list;
    if (!LoadPhotos(photos, kCliPhotos, list)) return 1;
    const QStringList files = Photos(photos, kCliPhotos);
    ConversionSettings settings = BenchSettings();

    QTemporaryDir work;
    SilentHost host;
    const FloorFrames floorFrames = StageForTheFloor(list, work, host);
    const QString& staged = floorFrames.folder;
    const QStringList floorArguments =
        BuildEncoderCommand(settings, work.filePath(QStringLiteral("floor.mp4")),
                            VideoFrameCount(floorFrames.frames, settings.durationMs))
            .arguments;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("appdata")));

    std::vector<double> floorTimes, floorCpu;
    std::vector<std::vector<double>> cliTimes(bins.size()), cliCpu(bins.size()),
        runRatios(bins.size());
    for (int run = 0; run < kCliRuns; ++run) {
        const Timing floor =
            TimeProgram(QDir(bins[0]).filePath(QStringLiteral("ffmpeg")), floorArguments, staged);
        if (floor.wall < 0) return 1;
        floorTimes.push_back(floor.wall);
        floorCpu.push_back(floor.cpu);
        std::printf("run %d: ffmpeg alone %.2f s (cpu %.2f s)", run + 1, floor.wall, floor.cpu);
        for (qsizetype b = 0; b < bins.size(); ++b) {
            const QString out = work.filePath(QStringLiteral("out%1-%2").arg(run).arg(b));
            const Timing cli =
                TimeProgram(QDir(bins[b]).filePath(QStringLiteral("imagoreel-cli")),
                            QStringList{QStringLiteral("--encoder"), QStringLiteral("software"),
                                        QStringLiteral("--resolution"), QStringLiteral("2"),
                                        QStringLiteral("--format"), QStringLiteral("MP4"),
                                        QStringLiteral("--duration"), QStringLiteral("1000"),
                                        QStringLiteral("--dest"), out} +
                                files,
                            work.path(), environment);
            if (cli.wall < 0) return 1;
            cliTimes[b].push_back(cli.wall);
            cliCpu[b].push_back(cli.cpu);
            runRatios[b].push_back(cli.wall / floor.wall);
            std::printf(", cli %lld %.2f s (cpu %.2f s) ratio %.3f", qlonglong(b), cli.wall,
                        cli.cpu, cli.wall / floor.wall);
        }
        std::printf("\n");
    }
    const double floor = Median(floorTimes);
    std::printf("ffmpeg alone on the staged frames of %d photos: %.2f s\n", kCliPhotos, floor);
    for (qsizetype b = 0; b < bins.size(); ++b) {
        const double cli = Median(cliTimes[b]);
        std::printf(
            "imagoreel-cli %lld (%s): %.2f s\n"
            "  imagoreel-cli / ffmpeg alone = %.3f  (target <= 1.10)\n"
            "  median of the runs' own ratios = %.3f (from %.3f to %.3f)\n"
            "  processor time, imagoreel-cli / ffmpeg alone = %.3f\n",
            qlonglong(b), qPrintable(bins[b]), cli, cli / floor, Median(runRatios[b]),
            *std::min_element(runRatios[b].begin(), runRatios[b].end()),
            *std::max_element(runRatios[b].begin(), runRatios[b].end()),
            Median(cliCpu[b]) / Median(floorCpu));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc >= 4 && qstrcmp(argv[1], "cli") == 0) {
        QStringList bins;
        for (int i = 3; i < argc; ++i) bins << QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
        return CliBench(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(), bins);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: conversion_bench PHOTO_DIR BIN_DIR\n");
        return 2;
    }
    const QString photos = QString::fromLocal8Bit(argv[1]);
    const QString bin = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();

    ImageFileList list;
    if (!LoadPhotos(photos, kPhotos, list)) return 1;

    ConversionSettings settings = BenchSettings();

    QTemporaryDir work;
    SilentHost host;
    const FloorFrames floorFrames = StageForTheFloor(list, work, host);
    const QString& staged = floorFrames.folder;
    const EncoderCommand floorCommand =
        BuildEncoderCommand(settings, work.filePath(QStringLiteral("floor.mp4")),
                            VideoFrameCount(floorFrames.frames, settings.durationMs));

    std::vector<double> floorTimes, wholeTimes;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess encoder;
        encoder.setWorkingDirectory(staged);
        encoder.setProcessChannelMode(QProcess::MergedChannels);
        encoder.setStandardInputFile(QProcess::nullDevice());
        encoder.start(QDir(bin).filePath(QStringLiteral("ffmpeg")), floorCommand.arguments);
        if (!encoder.waitForFinished(-1) || encoder.exitCode() != 0) {
            std::fprintf(stderr, "the encoder failed (%d): %s\n", encoder.exitCode(),
                         encoder.readAll().right(2000).constData());
            return 1;
        }
        floorTimes.push_back(timer.elapsed() / 1000.0);

        ConversionPlaces places;
        places.programFolder = bin;
        places.appDataFolder = work.filePath(QStringLiteral("appdata"));
        settings.destinationFolder = work.filePath(QStringLiteral("out%1").arg(run));
        TextConversionLog log;
        timer.restart();
        const ConversionOutcome outcome =
            RunConversion(list, settings, QStringLiteral("ZELPRAM"), QStringLiteral("Imagoreel"),
                          host, log, places);
        wholeTimes.push_back(timer.elapsed() / 1000.0);
        if (outcome != ConversionOutcome::Succeeded) return 1;
        std::printf("run %d: encoder alone %.2f s, whole conversion %.2f s\n", run + 1,
                    floorTimes.back(), wholeTimes.back());
    }
    const double floor = Median(floorTimes), whole = Median(wholeTimes);
    std::printf(
        "converting %d photos: %.2f s, encoder alone on the staged frames: %.2f s\n"
        "  conversion / encoder alone = %.3f  (target <= 1.10)\n",
        kPhotos, whole, floor, whole / floor);
    return 0;
}
