// Converting 50 photo-like 4000x3000 JPEGs to a 1920x1080 MP4 with the
// Software encoder at 1000 ms per image (RunConversion: working folder,
// staging, encoder run, check), against the floor: the encoder program alone
// on frames staged beforehand. Medians of three alternating runs.
//   conversion_bench PHOTO_DIR BIN_DIR
// With "cli" first: imagoreel-cli as a user runs it on 12 of those photos
// (adding, which learns every size, then the conversion), against the same
// floor. Medians of five alternating runs.
//   conversion_bench cli PHOTO_DIR BIN_DIR [OTHER_BIN_DIR...]
// With "openh264" first: the encoder program alone with OpenH264 on 12 of
// those photos staged to 1080p, 5 s per image against 1 s per image, against
// the encoder program of another build (OLD_BIN_DIR: time, size, the RGB PSNR
// of each image's frames), and 100 photos at 5 s against 12 (time, peak
// memory). Medians of three alternating runs.
//   conversion_bench openh264 PHOTO_DIR BIN_DIR OLD_BIN_DIR
// With "durations" first: 12 of those photos to a 1080p MP4 with each
// encoder, every image 3 s (staged) against the same 36 s with durations of
// their own, 1.5 s and 4.5 s in turn (rendered). Medians of three alternating
// runs, and the frame counts.
//   conversion_bench durations PHOTO_DIR BIN_DIR
// With "before" first: imagoreel-cli of this build against that of another
// (the tree before a change) on the same shows of 12 of those photos to a
// 1080p MP4 with the Software encoder, one staged (nothing but the duration)
// and one rendered (crossfade and pan and zoom, filled): wall time, medians of
// three alternating runs, and whether the videos' decoded frames are the same
// (ffmpeg's framemd5).
//   conversion_bench before PHOTO_DIR BIN_DIR OTHER_BIN_DIR
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/text.h"
#include "bench/benchphotos.h"
#include "bench/median.h"
#include "bench/silenthost.h"
#include "convert/conversionlog.h"
#include "convert/encodercommand.h"
#include "convert/framestaging.h"
#include "convert/runconversion.h"
#include "show/showtimeline.h"

namespace {

// Photo and run counts for the modes. The default mode uses 50 photos. The cli, openh264,
// durations and before modes use 12. The openh264 mode also stages 100 photos for its many-photos
// run. Every mode runs three times, except cli, which runs five.
constexpr int kPhotos = 50;
constexpr int kRuns = 3;
constexpr int kCliPhotos = 12;
constexpr int kCliRuns = 5;
constexpr int kManyPhotos = 100;

// What both measurements convert with: MP4, Software, 1920 x 1080, 1000 ms.
ConversionSettings BenchSettings() {
    // Fields not set here keep the ConversionSettings defaults. Each mode then overrides encoder,
    // durationMs or destinationFolder on its own copy.
    ConversionSettings settings;
    settings.encoder = EncoderChoice::Software;
    settings.resolution = Resolution::FullHd;
    settings.durationMs = 1000;
    return settings;
}

// The frames as the conversion stages them, in <work>/staged, for the encoder
// alone.
struct FloorFrames {
    QString folder;
    int frames = 0;  // images staged
};

// Stages every image of the list at 1920x1080 into <work>/staged through the given host. The
// returned folder and image count then feed BuildEncoderCommand and VideoFrameCount, so the
// encoder alone is timed on the same files the conversion stages.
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

// Sums user and system time of this process's terminated, waited-for children, so the rise across
// one waited program is that program's share. Example: ru_utime of 3 s 500000 µs and ru_stime of 0
// s 250000 µs give 3 + 0 + 750000 / 1e6 = 3.75 s.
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
    // Both the CPU reading and the timer are taken before the process starts, so the wall time
    // includes the program's startup.
    const double cpuBefore = ChildrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    // Merged channels put output and errors into one buffer, whose last 2000 bytes are printed on
    // failure. Standard input comes from the null device, so a read gets end of file instead of
    // the terminal.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // A timeout of -1 waits without limit. A crash or a nonzero exit code counts as a failure and
    // returns the default Timing, whose wall of -1 the callers test.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (%d): %s\n", qPrintable(program), process.exitCode(),
                     process.readAll().right(2000).constData());
        return {};
    }
    // Wall seconds come from nanoseconds. CPU is the rise in the children's usage over this call.
    return {timer.nsecsElapsed() / 1e9, ChildrenCpuSeconds() - cpuBefore};
}

// bins[0] is this build's program folder; a further one (a build of another
// version, say) is measured in the same runs, for a comparison.
int CliBench(const QString& photos, const QStringList& bins) {
    // LoadPhotos fills the list that the floor staging uses. Photos then gives the same paths
    // again, as the command-line arguments of each program run.
    ImageFileList list;
    if (!LoadPhotos(photos, kCliPhotos, list)) return 1;
    const QStringList files = Photos(photos, kCliPhotos);
    ConversionSettings settings = BenchSettings();

    QTemporaryDir work;
    SilentHost host;
    const FloorFrames floorFrames = StageForTheFloor(list, work, host);
    const QString& staged = floorFrames.folder;
    // The floor is the encoder command for the staged frames, writing floor.mp4. Its frame count
    // is VideoFrameCount of the staged images at the settings' 1000 ms.
    const QStringList floorArguments =
        BuildEncoderCommand(settings, work.filePath(QStringLiteral("floor.mp4")),
                            VideoFrameCount(floorFrames.frames, settings.durationMs))
            .arguments;
    // XDG_DATA_HOME points into the temporary directory, so every program run keeps its app data
    // there and not in the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("appdata")));

    std::vector<double> floorTimes, floorCpu;
    // One vector per program folder, indexed like bins. runRatios keeps each run's own cli/floor
    // ratio, so the spread from run to run can be printed beside the ratio of medians.
    std::vector<std::vector<double>> cliTimes(bins.size()), cliCpu(bins.size()),
        runRatios(bins.size());
    for (int run = 0; run < kCliRuns; ++run) {
        // The floor always runs the ffmpeg of bins[0], with the staged folder as its working
        // directory, as in the default mode.
        const Timing floor =
            TimeProgram(QDir(bins[0]).filePath(QStringLiteral("ffmpeg")), floorArguments, staged);
        if (floor.wall < 0) return 1;
        floorTimes.push_back(floor.wall);
        floorCpu.push_back(floor.cpu);
        std::printf("run %d: ffmpeg alone %.2f s (cpu %.2f s)", run + 1, floor.wall, floor.cpu);
        for (qsizetype b = 0; b < bins.size(); ++b) {
            // Each run and build writes to its own destination, out<run>-<build>, so no run meets
            // an earlier run's video.
            const QString out = work.filePath(QStringLiteral("out%1-%2").arg(run).arg(b));
            // The options are passed as given, and the photo paths follow them. The working
            // directory is the temporary folder.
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
            // Example: a floor of 8.00 s and a cli run of 8.40 s give a run ratio of 1.050.
            runRatios[b].push_back(cli.wall / floor.wall);
            std::printf(", cli %lld %.2f s (cpu %.2f s) ratio %.3f", qlonglong(b), cli.wall,
                        cli.cpu, cli.wall / floor.wall);
        }
        std::printf("\n");
    }
    // The headline ratio divides the medians. It need not equal the median of the per-run ratios
    // printed below it.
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

// One run of the encoder program: wall time and the peak resident memory of
// the largest process of it (the program or one of the ffmpegs it runs).
struct MeasuredRun {
    double wall = -1;  // seconds; -1 when the program failed
    long peakKb = 0;
};

// Uses fork, execv and wait4 instead of QProcess, so wait4 returns this one child's usage rather
// than the total of all children. execv does not search PATH, so program must be a path to the
// file.
MeasuredRun RunMeasured(const QString& program, const QStringList& arguments,
                        const QString& folder) {
    // The argument bytes are built before forking. The QByteArrays own the memory that argv points
    // into, and argv ends with the null pointer that execv requires.
    std::vector<QByteArray> strings = {QFile::encodeName(program)};
    for (const QString& argument : arguments) strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(folder);
    QElapsedTimer timer;
    timer.start();
    // The timer starts before fork, so wall time includes exec and the program's startup.
    const pid_t pid = fork();
    if (pid == 0) {
        // What the program prints goes to a file in its folder, for failures.
        const int null = open("/dev/null", O_RDWR);
        // The child exits with 127 if it can't enter the folder or open /dev/null, and again below
        // if execv returns. The parent then sees a nonzero status and reports a failure.
        if (chdir(directory.constData()) != 0 || null < 0) _exit(127);
        // encoder.log is truncated on each run, so it holds only the latest run's errors. If it
        // can't be opened, standard error stays inherited from the bench.
        const int log = open("encoder.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        if (log >= 0) dup2(log, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    // The usage of a waited-for child counts its own waited-for children too.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed in %s (see encoder.log there)\n", qPrintable(program),
                     qPrintable(folder));
        return {};
    }
    // ru_maxrss is reported in kilobytes on Linux, matching the peakKb name.
    return {timer.nsecsElapsed() / 1e9, usage.ru_maxrss};
}

// The first `images` staged frames of `staged` and the copy of the last one,
// as the conversion stages them, linked into a folder of their own.
QString StagedSubset(const QString& staged, int images, const QTemporaryDir& work) {
    // The frames are hard-linked, so no image data is copied. Example: with images 12, frames
    // 0.jpg to 11.jpg link their own sources, and 12.jpg links 11.jpg again, because std::min caps
    // the index at images - 1.
    const QString folder = work.filePath(QStringLiteral("staged%1").arg(images));
    QDir().mkpath(folder);
    for (int i = 0; i <= images; ++i) {
        const QString source =
            QDir(staged).filePath(QStringLiteral("%1.jpg").arg(std::min(i, images - 1)));
        link(QFile::encodeName(source).constData(),
             QFile::encodeName(QDir(folder).filePath(QStringLiteral("%1.jpg").arg(i))).constData());
    }
    return folder;
}

// The average RGB PSNR of each image's frames in the video against the staged
// frames, read through the conversion's frame rate (whole seconds per image).
std::vector<double> ImagePsnr(const QString& video, const QString& folder, int durationMs,
                              int images) {
    // Input 0 is the video. Input 1 reads 0.jpg, 1.jpg and on at a rate of 1 over the seconds per
    // image. The fps filter repeats each frame up to kVideoFramesPerSecond, and psnr compares both
    // in rgb24. It writes one line per frame to psnr.log in the folder.
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(folder);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-i"), video, QStringLiteral("-r"),
                  QStringLiteral("1/") + base::SecondsText(durationMs),
                  QStringLiteral("-start_number"), QStringLiteral("0"), QStringLiteral("-i"),
                  QStringLiteral("%d.jpg"), QStringLiteral("-lavfi"),
                  QStringLiteral("[0:v]format=rgb24[v];[1:v]fps=%1,format=rgb24[ref];"
                                 "[v][ref]psnr=stats_file=psnr.log")
                      .arg(kVideoFramesPerSecond),
                  QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    ffmpeg.waitForFinished(-1);
    QFile log(QDir(folder).filePath(QStringLiteral("psnr.log")));
    std::vector<double> sums(images, 0.0);
    std::vector<int> counts(images, 0);
    // This is the number of video frames one image occupies at this duration. It is used to map a
    // frame number to its image.
    const qint64 framesPerImage = VideoFrameCount(1, durationMs);
    static const QRegularExpression line(QStringLiteral("^n:(\\d+) .*psnr_avg:([0-9.inf]+)"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    while (!log.atEnd()) {
        const auto match = line.match(QString::fromLatin1(log.readLine()));
        if (!match.hasMatch()) continue;
        // psnr numbers frames from 1, so 1 is subtracted before dividing. Example: if
        // framesPerImage were 25, n 1 to 25 fall on image 0 and n 26 on image 1.
        const qint64 image = (match.captured(1).toLongLong() - 1) / framesPerImage;
        // Frames whose index lies past the last image are not counted.
        if (image >= images) continue;
        sums[image] += std::min(match.captured(2).toDouble(), 100.0);  // "inf" for equal frames
        ++counts[image];
    }
    // An image with no matched lines averages to 0. A log that can't be opened returns an empty
    // vector, which the caller treats as a failure.
    for (int i = 0; i < images; ++i) sums[i] = counts[i] ? sums[i] / counts[i] : 0;
    return sums;
}

// All 100 photos are staged once. The twelve-image folder hard-links the first of those frames, so
// every measurement here encodes the same JPEGs.
int OpenH264Bench(const QString& photos, const QString& bin, const QString& oldBin) {
    ImageFileList list;
    if (!LoadPhotos(photos, kManyPhotos, list)) return 1;
    QTemporaryDir work;
    SilentHost host;
    std::printf("staging %d photos to 1920x1080...\n", kManyPhotos);
    const FloorFrames staged = StageForTheFloor(list, work, host);
    const QString twelve = StagedSubset(staged.folder, kCliPhotos, work);
    ConversionSettings settings = BenchSettings();
    settings.encoder = EncoderChoice::OpenH264;
    // Each call writes its duration into the captured settings before building the command. The
    // output path is made absolute, because the encoder runs with the frames' folder as its
    // working directory.
    const auto arguments = [&](int durationMs, int images, const QString& output) {
        settings.durationMs = durationMs;
        return BuildEncoderCommand(settings, QDir(work.path()).absoluteFilePath(output),
                                   VideoFrameCount(images, durationMs))
            .arguments;
    };
    const QString program = QDir(bin).filePath(QStringLiteral("ffmpeg"));
    const QString oldProgram = QDir(oldBin).filePath(QStringLiteral("ffmpeg"));

    // Every run's video is kept, for the comparisons: those of the last run, and the other
    // build's of the run before, as OpenH264 on two threads does not give the same bytes every
    // time.
    const auto video = [&](const char* build, int durationMs, int run) {
        // Example: build "new", 5000 ms, run 2 gives new5-2.mp4 in the temporary folder.
        return work.filePath(QStringLiteral("%1%2-%3.mp4")
                                 .arg(QLatin1String(build))
                                 .arg(durationMs / 1000)
                                 .arg(run));
    };
    std::vector<double> fiveSeconds, oneSecond, oldFiveSeconds, oldOneSecond;
    for (int run = 0; run < kRuns; ++run) {
        // Within each run the order is new and old at 5 s, then new and old at 1 s. Each entry
        // holds a reference to its vector, so pushing into r.times fills the named vector.
        const struct {
            const QString& program;
            const char* build;
            int durationMs;
            std::vector<double>& times;
        } runs[] = {{program, "new", 5000, fiveSeconds},
                    {oldProgram, "old", 5000, oldFiveSeconds},
                    {program, "new", 1000, oneSecond},
                    {oldProgram, "old", 1000, oldOneSecond}};
        std::printf("run %d:", run + 1);
        for (const auto& r : runs) {
            const QString output = video(r.build, r.durationMs, run);
            const MeasuredRun measured =
                RunMeasured(r.program, arguments(r.durationMs, kCliPhotos, output), twelve);
            if (measured.wall < 0) return 1;
            r.times.push_back(measured.wall);
            std::printf(" %s %.2f s", qPrintable(QFileInfo(output).fileName()), measured.wall);
        }
        std::printf("\n");
    }
    const double five = Median(fiveSeconds), one = Median(oneSecond);
    const double oldFive = Median(oldFiveSeconds), oldOne = Median(oldOneSecond);
    std::printf(
        "OpenH264, %d photos staged to 1920x1080, the encoder program alone:\n"
        "  5 s per image %.2f s, 1 s per image %.2f s: 5 s / 1 s = %.3f (goal <= 1.3)\n"
        "  the other build: 5 s %.2f s (5 s / 1 s = %.3f), 1 s %.2f s\n"
        "  against the other build: 5 s %.3f (goal <= 0.3), 1 s %.3f\n",
        kCliPhotos, five, one, five / one, oldFive, oldFive / oldOne, oldOne, five / oldFive,
        one / oldOne);
    // Takes the smallest a[i] - b[i] over the shorter length, starting from 1e9, so empty input
    // returns 1e9. Example: {40.1, 38.0} against {40.0, 38.2} gives differences of 0.1 and -0.2,
    // so the result is -0.2.
    const auto lowestDifference = [](const std::vector<double>& a, const std::vector<double>& b) {
        double lowest = 1e9;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            lowest = std::min(lowest, a[i] - b[i]);
        }
        return lowest;
    };
    for (const int durationMs : {5000, 1000}) {
        // Both builds are compared on their last run. The old build's run before the last is
        // compared with its own last run, which shows how far one build differs from itself.
        const QString latest = video("new", durationMs, kRuns - 1);
        const QString oldLatest = video("old", durationMs, kRuns - 1);
        const double size = double(QFileInfo(latest).size());
        const double oldSize = double(QFileInfo(oldLatest).size());
        const std::vector<double> psnr = ImagePsnr(latest, twelve, durationMs, kCliPhotos);
        const std::vector<double> oldPsnr = ImagePsnr(oldLatest, twelve, durationMs, kCliPhotos);
        const std::vector<double> oldAgain =
            ImagePsnr(video("old", durationMs, kRuns - 2), twelve, durationMs, kCliPhotos);
        if (psnr.size() != oldPsnr.size() || psnr.empty()) return 1;
        std::printf("  %d s per image: size %.0f against %.0f bytes = %.4f (goal <= 1.0)\n",
                    durationMs / 1000, size, oldSize, size / oldSize);
        std::printf("    RGB PSNR per image, this build / the other (dB):");
        for (std::size_t i = 0; i < psnr.size(); ++i)
            std::printf(" %.3f/%.3f", psnr[i], oldPsnr[i]);
        std::printf(
            "\n    lowest difference %+.3f dB (goal >= 0); the other build against its own "
            "run before: %+.3f dB\n",
            lowestDifference(psnr, oldPsnr), lowestDifference(oldAgain, oldPsnr));
    }

    // Second part: all staged frames against the twelve-frame subset, both at 5 s and with the new
    // program only. Times are medians; memory is the largest peak over the runs.
    std::vector<double> manyTimes, twelveTimes;
    long manyPeak = 0, twelvePeak = 0;
    for (int run = 0; run < kRuns; ++run) {
        const MeasuredRun many = RunMeasured(
            program, arguments(5000, staged.frames, QStringLiteral("many.mp4")), staged.folder);
        // Each iteration overwrites many.mp4 and few.mp4; only the timings and peaks are kept.
        const MeasuredRun few =
            RunMeasured(program, arguments(5000, kCliPhotos, QStringLiteral("few.mp4")), twelve);
        if (many.wall < 0 || few.wall < 0) return 1;
        manyTimes.push_back(many.wall);
        twelveTimes.push_back(few.wall);
        manyPeak = std::max(manyPeak, many.peakKb);
        twelvePeak = std::max(twelvePeak, few.peakKb);
        std::printf("run %d: %d photos %.2f s, %d photos %.2f s\n", run + 1, staged.frames,
                    many.wall, kCliPhotos, few.wall);
    }
    const double many = Median(manyTimes), few = Median(twelveTimes);
    std::printf(
        "%d photos at 5 s: %.2f s, peak memory %ld kB; %d photos: %.2f s, %ld kB\n"
        "  time %.2fx for %.2fx the photos, peak memory %.2fx\n",
        staged.frames, many, manyPeak, kCliPhotos, few, twelvePeak, many / few,
        double(staged.frames) / kCliPhotos, double(manyPeak) / double(twelvePeak));
    return 0;
}

// The same 12 photos are used twice. uniform keeps the durations the images were loaded with, and
// the settings give 3000 ms. own alternates 1500 and 4500 ms per image.
int DurationsBench(const QString& photos, const QString& bin) {
    ImageFileList uniform;
    if (!LoadPhotos(photos, kCliPhotos, uniform)) return 1;
    ImageFileList own = uniform;
    // Even indexes get 1500 and odd ones 4500. For 12 images that is 6 × 1500 + 6 × 4500 = 36000
    // ms, equal to 12 × 3000.
    for (int i = 0; i < own.Count(); ++i) own.At(i).durationMs = i % 2 == 0 ? 1500 : 4500;

    QTemporaryDir work;
    SilentHost host;
    for (const EncoderChoice encoder : {EncoderChoice::OpenH264, EncoderChoice::Software}) {
        ConversionSettings settings = BenchSettings();
        settings.encoder = encoder;
        settings.durationMs = 3000;
        std::vector<double> staged, rendered;
        for (int run = 0; run < kRuns; ++run) {
            for (const bool withOwn : {false, true}) {
                // Each conversion uses the bench's program folder and a shared appdata folder in
                // the temporary directory. Its destination is unique per encoder, run and variant.
                ConversionPlaces places;
                places.programFolder = bin;
                places.appDataFolder = work.filePath(QStringLiteral("appdata"));
                settings.destinationFolder = work.filePath(
                    QStringLiteral("out-%1-%2-%3").arg(int(encoder)).arg(run).arg(withOwn));
                TextConversionLog log;
                QElapsedTimer timer;
                timer.start();
                // The timer covers the whole RunConversion, staging included. A failure prints the
                // conversion log and ends the mode with 1.
                if (RunConversion(withOwn ? own : uniform, settings, QStringLiteral("ZELPRAM"),
                                  QStringLiteral("Imagoreel"), host, log,
                                  places) != ConversionOutcome::Succeeded) {
                    std::fprintf(stderr, "the conversion failed:\n%s\n", qPrintable(log.Text()));
                    return 1;
                }
                (withOwn ? rendered : staged).push_back(timer.elapsed() / 1000.0);
            }
            std::printf("%s run %d: one duration, staged %.2f s; own durations, rendered %.2f s\n",
                        encoder == EncoderChoice::OpenH264 ? "OpenH264" : "Software", run + 1,
                        staged.back(), rendered.back());
        }
        std::printf("%s: rendered / staged = %.3f (medians %.2f s, %.2f s)\n",
                    encoder == EncoderChoice::OpenH264 ? "OpenH264" : "Software",
                    Median(rendered) / Median(staged), Median(rendered), Median(staged));
    }
    return 0;
}

// The MD5 of every decoded frame of a video, one line each (ffmpeg's
// framemd5 without its header), or empty when it can't be read.
QStringList FrameHashes(const QString& video) {
    // With -v error, ffmpeg's standard error stays quiet. Only standard output is read, and the
    // lines starting with '#' are framemd5's header and are skipped.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                  QStringLiteral("-i"), video, QStringLiteral("-map"), QStringLiteral("0:v"),
                  QStringLiteral("-f"), QStringLiteral("framemd5"), QStringLiteral("-")});
    // If ffmpeg fails to run or exits nonzero, the result is an empty list.
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) return {};
    QStringList lines;
    for (const QString& line : QString::fromLatin1(ffmpeg.readAllStandardOutput()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#')) lines << line;
    return lines;
}

// Only paths are needed here, since both builds take the same 12 paths as arguments. Fewer than 12
// photos end the mode with 1 and no message, unlike LoadPhotos.
int BeforeBench(const QString& photos, const QString& bin, const QString& otherBin) {
    const QStringList files = Photos(photos, kCliPhotos);
    if (files.size() < kCliPhotos) return 1;
    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), work.filePath(QStringLiteral("appdata")));
    // These options are shared by both shows. The rendered show adds transition, motion and fit
    // after them.
    const QStringList common = {QStringLiteral("--encoder"),    QStringLiteral("software"),
                                QStringLiteral("--resolution"), QStringLiteral("2"),
                                QStringLiteral("--format"),     QStringLiteral("MP4"),
                                QStringLiteral("--duration"),   QStringLiteral("1000")};
    const struct {
        const char* name;
        QStringList options;
    } shows[] = {
        {"staged", {}},
        {"rendered",
         {QStringLiteral("--transition"), QStringLiteral("crossfade"), QStringLiteral("--motion"),
          QStringLiteral("pan-zoom"), QStringLiteral("--fit"), QStringLiteral("fill")}}};
    const QString builds[] = {bin, otherBin};
    for (const auto& show : shows) {
        // Both arrays are indexed by build: 0 is this build, 1 is the other. last keeps each
        // build's latest video for the frame comparison.
        std::vector<double> times[2];
        QString last[2];
        for (int run = 0; run < kRuns; ++run) {
            std::printf("%s run %d:", show.name, run + 1);
            // Alternating which goes first.
            for (int i = 0; i < 2; ++i) {
                // Example: run 0 runs build 0 then build 1, run 1 runs 1 then 0, and run 2 runs 0
                // then 1 again.
                const int b = (run + i) % 2;
                const QString out = work.filePath(
                    QStringLiteral("%1-%2-%3").arg(QLatin1String(show.name)).arg(b).arg(run));
                const Timing cli = TimeProgram(
                    QDir(builds[b]).filePath(QStringLiteral("imagoreel-cli")),
                    common + show.options + QStringList{QStringLiteral("--dest"), out} + files,
                    work.path(), environment);
                if (cli.wall < 0) return 1;
                times[b].push_back(cli.wall);
                // The frame comparison reads Imagoreel.mp4 in this run's destination folder.
                last[b] = QDir(out).filePath(QStringLiteral("Imagoreel.mp4"));
                std::printf(" %s %.2f s", b == 0 ? "this" : "other", cli.wall);
            }
            std::printf("\n");
        }
        const QStringList hashes = FrameHashes(last[0]);
        const QStringList otherHashes = FrameHashes(last[1]);
        // Two empty lists compare equal, so the emptiness check stops an unreadable pair from
        // being reported as the same.
        std::printf(
            "%s, %d photos to 1080p: this build %.2f s, the other %.2f s: %.3f (goal <= 1.02); "
            "frames %lld and %lld, %s\n",
            show.name, kCliPhotos, Median(times[0]), Median(times[1]),
            Median(times[0]) / Median(times[1]), qlonglong(hashes.size()),
            qlonglong(otherHashes.size()),
            !hashes.isEmpty() && hashes == otherHashes ? "every frame the same"
                                                       : "the frames DIFFER");
    }
    return 0;
}

}  // namespace

// The mode is chosen by the first argument and an exact argument count; cli needs at least 4 and
// takes any number of program folders. A first argument that matches no mode falls through to the
// default mode when argc is 3.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "openh264") == 0) {
        return OpenH264Bench(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(),
                             QDir(QString::fromLocal8Bit(argv[3])).absolutePath(),
                             QDir(QString::fromLocal8Bit(argv[4])).absolutePath());
    }
    if (argc == 5 && qstrcmp(argv[1], "before") == 0) {
        return BeforeBench(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(),
                           QDir(QString::fromLocal8Bit(argv[3])).absolutePath(),
                           QDir(QString::fromLocal8Bit(argv[4])).absolutePath());
    }
    if (argc == 4 && qstrcmp(argv[1], "durations") == 0) {
        return DurationsBench(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(),
                              QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    }
    if (argc >= 4 && qstrcmp(argv[1], "cli") == 0) {
        QStringList bins;
        for (int i = 3; i < argc; ++i) bins << QDir(QString::fromLocal8Bit(argv[i])).absolutePath();
        return CliBench(QDir(QString::fromLocal8Bit(argv[2])).absolutePath(), bins);
    }
    // The default mode takes PHOTO_DIR and BIN_DIR. Anything else prints the usage and returns 2.
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: conversion_bench PHOTO_DIR BIN_DIR\n"
                     "       conversion_bench cli PHOTO_DIR BIN_DIR [OTHER_BIN_DIR...]\n"
                     "       conversion_bench openh264 PHOTO_DIR BIN_DIR OLD_BIN_DIR\n"
                     "       conversion_bench durations PHOTO_DIR BIN_DIR\n"
                     "       conversion_bench before PHOTO_DIR BIN_DIR OTHER_BIN_DIR\n");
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
    // Each run times the encoder alone on the staged frames first, then the whole conversion of
    // the same 50 photos.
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
        // Each run gets its own destination folder, out<run>.
        settings.destinationFolder = work.filePath(QStringLiteral("out%1").arg(run));
        TextConversionLog log;
        timer.restart();
        const ConversionOutcome outcome =
            RunConversion(list, settings, QStringLiteral("ZELPRAM"), QStringLiteral("Imagoreel"),
                          host, log, places);
        // The time is recorded before the outcome is checked; a failed conversion then ends the
        // mode with 1 and prints nothing more.
        wholeTimes.push_back(timer.elapsed() / 1000.0);
        if (outcome != ConversionOutcome::Succeeded) return 1;
        std::printf("run %d: encoder alone %.2f s, whole conversion %.2f s\n", run + 1,
                    floorTimes.back(), wholeTimes.back());
    }
    // Example: an encoder alone at 20.0 s and a conversion at 21.5 s give 1.075, within the 1.10
    // target.
    const double floor = Median(floorTimes), whole = Median(wholeTimes);
    std::printf(
        "converting %d photos: %.2f s, encoder alone on the staged frames: %.2f s\n"
        "  conversion / encoder alone = %.3f  (target <= 1.10)\n",
        kPhotos, whole, floor, whole / floor);
    return 0;
}
