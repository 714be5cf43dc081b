// Converting 50 photo-like 4000x3000 JPEGs to a 1920x1080 MP4 with the
// Software encoder at 1000 ms per image (RunConversion: working folder,
// staging, encoder run, check), against the floor: the encoder program alone
// on frames staged beforehand. Medians of three alternating runs.
//   conversion_bench PHOTO_DIR BIN_DIR
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/silenthost.h"
#include "convert/conversionlog.h"
#include "convert/encodercommand.h"
#include "convert/framestaging.h"
#include "convert/runconversion.h"
#include "imagelist/addimages.h"
#include "imagelist/folderlisting.h"

namespace {

constexpr int kPhotos = 50;
constexpr int kRuns = 3;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: conversion_bench PHOTO_DIR BIN_DIR\n");
        return 2;
    }
    const QString photos = QString::fromLocal8Bit(argv[1]);
    const QString bin = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();

    QStringList files;
    for (const QString& f : ListImageFilesInFolder(photos))
        if (QFileInfo(f).fileName().startsWith(QLatin1String("photo")) && files.size() < kPhotos)
            files << f;
    ImageFileList list;
    AddImageFiles(list, files, [](const QString& path, const QString& reason) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(reason));
    });
    if (list.Count() != kPhotos) {
        std::fprintf(stderr, "%d of %d photos found in %s\n", list.Count(), kPhotos, argv[1]);
        return 1;
    }

    ConversionSettings settings;
    settings.formatText = QStringLiteral("MP4");
    settings.encoder = EncoderChoice::Software;
    settings.resolutionIndex = 2;
    settings.durationMs = 1000;

    QTemporaryDir work;
    SilentHost host;
    const QString staged = work.filePath(QStringLiteral("staged"));
    QDir().mkpath(staged);
    const StagingResult staging = StageFrames(list, {1920, 1080}, staged, host);
    const EncoderCommand floorCommand =
        BuildEncoderCommand(settings, work.filePath(QStringLiteral("floor.mp4")),
                            VideoFrameCount(staging.frames, settings.durationMs));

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
