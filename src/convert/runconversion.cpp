#include "convert/runconversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <atomic>
#include <exception>
#include <functional>
#include <numeric>
#include <optional>

#include "base/workerchannel.h"
#include "convert/audiocheck.h"
#include "convert/consolerunner.h"
#include "convert/conversionchecks.h"
#include "convert/conversionhost.h"
#include "convert/conversionlog.h"
#include "convert/encodercommand.h"
#include "convert/encoderprogress.h"
#include "convert/framestaging.h"
#include "convert/outputfile.h"
#include "convert/outputtail.h"
#include "convert/workingfolder.h"
#include "convert/y4mwriter.h"
#include "imagelist/imagefilelist.h"
#include "platform/deletefoldertree.h"
#include "platform/encoderprogram.h"
#include "platform/inputpipe.h"
#include "platform/standardpaths.h"
#include "show/choicenames.h"
#include "show/showdurations.h"
#include "show/showrenderer.h"
#include "show/showtimeline.h"

namespace {

Q_LOGGING_CATEGORY(lcConversion, "imagoreel.conversion")

const QString kErrorCaption = QStringLiteral("ERROR");

// Shows a failure that stops the conversion before the encoder runs: its
// message, and when there is a reason, the item and the reason on a line
// below it, in the box's own text (not behind its details).
void ShowFailure(ConversionHost& host, const base::Failure& failure) {
    QString text = failure.message;
    if (!failure.reason.isEmpty()) {
        text += QLatin1Char('\n');
        if (!failure.item.isEmpty())
            text += QDir::toNativeSeparators(failure.item) + QStringLiteral(": ");
        text += failure.reason;
    }
    host.ShowError(text, kErrorCaption);
}

// Keeps the host busy for as long as it lives, so every way out ends it.
class BusyScope {
public:
    explicit BusyScope(ConversionHost& host) : host_(host) { host_.SetBusy(true); }
    ~BusyScope() { host_.SetBusy(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ConversionHost& host_;
};

struct SizeSurvey {
    bool uniform = true;
    FrameSize largest;  // each side at least 1
};

SizeSurvey SurveySizes(const ImageFileList& entries) {
    SizeSurvey survey;
    const ImageFileEntry& reference = entries.At(0);
    for (const ImageFileEntry& e : entries.Entries()) {
        survey.uniform &= e.width == reference.width && e.height == reference.height;
        survey.largest.width = qMax(survey.largest.width, e.width);
        survey.largest.height = qMax(survey.largest.height, e.height);
    }
    return survey;
}

// The encoder runs in the working folder, so a relative destination is taken
// from the current folder here, where the output is looked for; it fails
// when the current folder can't be read (Qt would take the root folder). A
// trailing separator is dropped so that the output path has exactly one.
base::Result<QString> AbsoluteFolder(const QString& folder) {
    if (folder.isEmpty()) return folder;
    QString absolute = folder;
    if (!QDir::isAbsolutePath(folder)) {
        const base::Result<QString> here = platform::CurrentFolder();
        if (!here)
            return base::Failure{
                QStringLiteral("The destination folder \"%1\" is a relative path, and the current "
                               "folder can't be read.")
                    .arg(folder),
                here.Error().reason, folder};
        absolute = QDir(*here).filePath(folder);
    }
    while (absolute.size() > 1 && absolute.endsWith(QLatin1Char('/'))) absolute.chop(1);
    return absolute == QStringLiteral("/") ? QString() : absolute;
}

// How many of the encoder's last lines go with a failure, as its reason.
constexpr int kReasonLines = 20;

// Runs the encoder in the working folder and says whether it exited cleanly;
// the last lines it printed are kept in tail.
ConsoleRunResult RunEncoder(const EncoderCommand& cmd, const WorkingFolder& folder,
                            qint64 videoLengthMs, ConversionHost& host, ConversionLog& log,
                            OutputTail& tail) {
    EncoderProgress progress;
    ConsoleRunHooks hooks;
    hooks.cancelRequested = [&host] { return host.CancelRequested(); };
    hooks.onOutput = [&](const QString& text) {
        tail.Feed(text);
        if (progress.Feed(text))
            host.ReportProgress(ConversionPhase::Encoding,
                                qMin(progress.PositionMs(), videoLengthMs), videoLengthMs);
    };
    return RunConsoleCommand(folder.EncoderProgram(), cmd.arguments, folder.Path(), log, hooks);
}

const QString kNotCreated = QStringLiteral("The file could not be created!");

// Checks what can be known before staging.
base::Result<void> CheckBeforeStaging(const std::vector<int>& durations,
                                      const ConversionSettings& settings, FrameSize frameSize) {
    if (base::Result<void> size = CheckFrameSize(frameSize, settings); !size) return size;
    if (FitsToTrack(settings)) return base::Done();
    return CheckShowLength(durations);
}

// The output file reserved before anything is staged, so that a destination
// that can't take it is told at once. It is removed on every way out but
// success; nothing else in the destination is touched.
class OutputReservation {
public:
    OutputReservation() = default;
    OutputReservation(const OutputReservation&) = delete;
    OutputReservation& operator=(const OutputReservation&) = delete;
    ~OutputReservation() {
        if (!kept_ && !path_.isEmpty()) QFile::remove(path_);
    }
    // Reserves the product's name for the format in the destination.
    base::Result<void> Reserve(const ConversionSettings& settings, const QString& productName) {
        const base::Result<QString> destination = AbsoluteFolder(settings.destinationFolder);
        if (!destination) return destination.Error();
        if (!destination->isEmpty()) {
            const base::Result<void> made = MakeDestinationFolder(*destination);
            if (!made) return made.Error();
        }
        base::Result<QString> reserved =
            ReserveOutputFile(*destination + QLatin1Char('/') + productName + QLatin1Char('.') +
                              FormatExtension(settings.format));
        if (!reserved) return reserved.Error();
        path_ = std::move(*reserved);
        return base::Done();
    }
    const QString& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    QString path_;
    bool kept_ = false;
};

// Reports an encoder run that failed, with the reason it left.
ConversionOutcome ReportFailedRun(const ConsoleRunResult& run, const OutputTail& tail,
                                  ConversionHost& host) {
    QStringList reason = tail.Lines();
    // The system's reason (a full disk, say) first, not among ffmpeg's lines.
    if (const QString system = tail.SystemReason(); !system.isEmpty()) reason.prepend(system);
    if (!run.started) reason << QStringLiteral("The encoder program could not be started.");
    host.ShowErrorWithDetails(kNotCreated, kErrorCaption, reason.join(QLatin1Char('\n')));
    return ConversionOutcome::Failed;
}

// Judges a finished encoder run by its output file and reports the result.
ConversionOutcome JudgeRun(const ConsoleRunResult& run, OutputReservation& output,
                           const OutputTail& tail, ConversionHost& host) {
    if (run.cancelled) return ConversionOutcome::Cancelled;
    // A failed run can leave a partial, non-empty file: that is no success.
    if (run.Succeeded() && FileSize64(output.Path()) > 0) {
        output.Keep();
        host.ShowInfo(QStringLiteral("Filename: ") + QDir::toNativeSeparators(output.Path()),
                      QStringLiteral("SUCCESS"));
        return ConversionOutcome::Succeeded;
    }
    return ReportFailedRun(run, tail, host);
}

void ShowNoFrames(ConversionHost& host) {
    host.ShowErrorWithDetails(kNotCreated, kErrorCaption,
                              QStringLiteral("None of the images could be made into a frame."));
}

// Encodes the staged frames into the reserved output file and reports the
// result.
ConversionOutcome EncodeStagedFrames(const ConversionSettings& settings, qint64 frameCount,
                                     OutputReservation& output, const WorkingFolder& folder,
                                     ConversionHost& host, ConversionLog& log) {
    try {
        const EncoderCommand cmd = BuildEncoderCommand(settings, output.Path(), frameCount);
        log.Clear();
        log.AddLine(cmd.text);

        OutputTail tail(kReasonLines);
        const qint64 videoLengthMs = frameCount * 1000 / kVideoFramesPerSecond;
        // Between the last frame and the encoder's first report, which can
        // take seconds (a large audio file, a high-quality GIF's palette).
        host.ReportProgress(ConversionPhase::StartingEncoder, 0, videoLengthMs);
        const ConsoleRunResult run = RunEncoder(cmd, folder, videoLengthMs, host, log, tail);
        host.ProgressEnded();
        platform::DeleteFolderTree(folder.Path());
        return JudgeRun(run, output, tail, host);
    } catch (const std::exception& e) {
        host.ProgressEnded();
        host.ShowError(QString::fromUtf8(e.what()), kErrorCaption);
    }
    return ConversionOutcome::Failed;
}

// Pictures left out made a rendered video shorter than its stream command
// planned, so the audio, ended where the planned video would end, plays on
// past the last frame. The video is moved into the working folder, and the
// output made again from it (copied) and the audio track, ended where the
// frames end; then the result is reported.
ConversionOutcome EndAudioWithFrames(const ConversionSettings& settings, qint64 frameCount,
                                     OutputReservation& output, const WorkingFolder& folder,
                                     ConversionHost& host, ConversionLog& log) {
    const QString video =
        QDir(folder.Path()).filePath(QStringLiteral("video.") + QFileInfo(output.Path()).suffix());
    QFile rendered(output.Path());
    if (!rendered.rename(video)) {
        host.ProgressEnded();
        platform::DeleteFolderTree(folder.Path());
        host.ShowErrorWithDetails(kNotCreated, kErrorCaption, rendered.errorString());
        return ConversionOutcome::Failed;
    }
    const EncoderCommand cmd = BuildAudioEndCommand(settings, video, output.Path(), frameCount);
    log.AddLine(cmd.text);
    OutputTail tail(kReasonLines);
    const ConsoleRunResult run =
        RunEncoder(cmd, folder, frameCount * 1000 / kVideoFramesPerSecond, host, log, tail);
    host.ProgressEnded();
    platform::DeleteFolderTree(folder.Path());
    return JudgeRun(run, output, tail, host);
}

// Runs cmd with the frames that render makes streamed to its standard input
// as y4m. onPoll gets the number of frames handed over so far, between reads;
// when reportFailures, each picture's failure gets its box on this thread, in
// the order they were met. shown is what render returned.
ConsoleRunResult StreamFrames(const EncoderCommand& cmd, const WorkingFolder& folder,
                              ConversionHost& host, ConversionLog& log, OutputTail& tail,
                              bool reportFailures, const std::function<void(qint64 frames)>& onPoll,
                              const std::function<ShowResult(const ShowHooks&)>& render,
                              ShowResult& shown) {
    std::atomic<bool> stop{false};
    std::atomic<qint64> framesHandedOver{0};
    ConsoleRunHooks hooks;
    hooks.cancelRequested = [&] {
        if (host.CancelRequested()) stop = true;
        return stop.load();
    };
    hooks.onOutput = [&](const QString& text) { tail.Feed(text); };
    hooks.onPoll = [&] { onPoll(framesHandedOver); };
    hooks.feedInput = [&](int fd, base::WorkerChannel& channel) {
        Y4mWriter writer([fd](const char* data,
                              std::size_t size) { return platform::WriteToPipe(fd, data, size); },
                         kVideoFramesPerSecond);
        ShowHooks showHooks;
        showHooks.stopRequested = [&] { return stop.load(); };
        showHooks.writeFrame = [&](const YuvFrame& frame) {
            if (!writer.Write(frame)) return false;
            ++framesHandedOver;
            return true;
        };
        if (reportFailures) {
            showHooks.onFailure = [&](const QString& text) {
                channel.Post([&host, text] { host.ShowError(text, kErrorCaption); });
            };
        }
        shown = render(showHooks);
    };
    return RunConsoleCommand(folder.EncoderProgram(), cmd.arguments, folder.Path(), log, hooks);
}

// A high-quality GIF's palette, made into palettePath from one frame of each
// picture before the show is rendered; the outcome when that fails. Logged
// and reported as the video's own run; the pictures that can't be decoded get
// their boxes here, as staging gives them before the encoder runs.
std::optional<ConversionOutcome> MakeShowPalette(const std::vector<ShowEntry>& entries,
                                                 const ShowSettings& show,
                                                 const QString& palettePath,
                                                 const WorkingFolder& folder, ConversionHost& host,
                                                 ConversionLog& log) {
    const EncoderCommand cmd = BuildPaletteCommand(palettePath);
    log.AddLine(cmd.text);
    OutputTail tail(kReasonLines);
    const int total = int(entries.size());
    host.ReportProgress(ConversionPhase::Staging, 0, total);
    ShowResult shown;
    const ConsoleRunResult run = StreamFrames(
        cmd, folder, host, log, tail, true,
        [&](qint64 frames) { host.ReportProgress(ConversionPhase::Staging, frames, total); },
        [&](const ShowHooks& hooks) { return RenderPictureFrames(entries, show, hooks); }, shown);
    if (run.Succeeded() && shown.pictures > 0) return std::nullopt;
    host.ProgressEnded();
    platform::DeleteFolderTree(folder.Path());
    if (run.cancelled) return ConversionOutcome::Cancelled;
    if (run.started && shown.pictures == 0) {
        ShowNoFrames(host);
        return ConversionOutcome::Failed;
    }
    return ReportFailedRun(run, tail, host);
}

// Renders the show's frames and streams them to the encoder, which writes
// them into the reserved output file; reports the result. The frames are
// made while the encoder runs: progress counts the frames handed over.
ConversionOutcome RenderAndEncode(const ImageFileList& entries, std::vector<int> durationsMs,
                                  const ConversionSettings& settings, FrameSize frameSize,
                                  OutputReservation& output, const WorkingFolder& folder,
                                  ConversionHost& host, ConversionLog& log) {
    // Each entry with the time it stays, which may be the one fitted to the track.
    std::vector<ShowEntry> timed = entries.ShowEntries();
    for (std::size_t i = 0; i < timed.size(); ++i) timed[i].durationMs = durationsMs[i];
    const qint64 plannedFrames = VideoFrameCountForLength(
        std::accumulate(durationsMs.begin(), durationsMs.end(), qint64(0)));
    const ShowSettings show = RenderSettings(settings, frameSize);
    const QString palette = QDir(folder.Path()).filePath(QStringLiteral("palette.png"));
    const EncoderCommand cmd = BuildStreamCommand(settings, output.Path(), plannedFrames, palette);
    log.Clear();
    if (HighQualityGif(settings)) {
        if (const auto failed = MakeShowPalette(timed, show, palette, folder, host, log))
            return *failed;
    }
    log.AddLine(cmd.text);
    const qint64 videoLengthMs = plannedFrames * 1000 / kVideoFramesPerSecond;
    host.ReportProgress(ConversionPhase::StartingEncoder, 0, videoLengthMs);

    OutputTail tail(kReasonLines);
    ShowResult shown;
    // After a palette run the failures have had their boxes.
    const ConsoleRunResult run = StreamFrames(
        cmd, folder, host, log, tail, !HighQualityGif(settings),
        [&](qint64 frames) {
            host.ReportProgress(ConversionPhase::Encoding, frames * 1000 / kVideoFramesPerSecond,
                                videoLengthMs);
        },
        [&](const ShowHooks& hooks) { return RenderShow(timed, show, hooks); }, shown);
    if (run.Succeeded() && shown.frames > 0 && shown.frames < plannedFrames &&
        UsesAudio(settings) && settings.audioEnd == AudioEnd::WithImages) {
        return EndAudioWithFrames(settings, shown.frames, output, folder, host, log);
    }
    host.ProgressEnded();
    platform::DeleteFolderTree(folder.Path());
    if (!run.cancelled && run.started && shown.pictures == 0) {
        ShowNoFrames(host);
        return ConversionOutcome::Failed;
    }
    return JudgeRun(run, output, tail, host);
}

// Stages one frame of each picture as a JPEG file, held settings.durationMs
// each, and encodes them into the reserved output file; reports the result.
ConversionOutcome StageAndEncode(const ImageFileList& entries, const ConversionSettings& settings,
                                 FrameSize frameSize, OutputReservation& output,
                                 const WorkingFolder& folder, ConversionHost& host,
                                 ConversionLog& log) {
    const StagingResult staging = StageFrames(
        entries, frameSize, {settings.fit, settings.smoothScaling}, folder.Path(), host);
    if (staging.status == StagingStatus::Cancelled) return ConversionOutcome::Cancelled;
    if (staging.status == StagingStatus::FolderFailed) return ConversionOutcome::Failed;
    if (staging.frames == 0) {
        ShowNoFrames(host);
        return ConversionOutcome::Failed;
    }
    if (!staging.lastFrameCopy) {
        // Nothing is shown, as the copy was always best effort: every image
        // has its frame and the video is still made; without the copy only
        // the last picture may be held for less than its whole duration.
        qCWarning(lcConversion).noquote() << staging.lastFrameCopy.Error().MessageWithReason();
    }
    if (const base::Result<void> length = CheckVideoLength(staging.frames, settings.durationMs);
        !length) {
        ShowFailure(host, length.Error());
        return ConversionOutcome::Failed;
    }
    return EncodeStagedFrames(settings, VideoFrameCount(staging.frames, settings.durationMs),
                              output, folder, host, log);
}

// Measures the audio track and shares its length among the pictures without
// a duration of their own, into durations; the outcome when that fails.
std::optional<ConversionOutcome> FitDurationsToTrack(const ImageFileList& entries,
                                                     const ConversionSettings& settings,
                                                     const WorkingFolder& folder,
                                                     ConversionHost& host,
                                                     std::vector<int>& durations) {
    const auto failed = [&host](const base::Failure& failure) {
        ShowFailure(host, failure);
        return ConversionOutcome::Failed;
    };
    const base::Result<qint64> length =
        MeasureAudioLength(settings.audioPath, folder.Path(), folder.EncoderProgram(),
                           [&host] { return host.CancelRequested(); });
    if (host.CancelRequested()) return ConversionOutcome::Cancelled;
    if (!length) return failed(length.Error());
    base::Result<FittedShow> fitted = FitToTrack(entries.ShowEntries(), *length);
    if (!fitted) return failed(fitted.Error());
    if (const base::Result<void> checked = CheckShowLength(fitted->durationsMs); !checked)
        return failed(checked.Error());
    durations = std::move(fitted->durationsMs);
    return std::nullopt;
}

}  // namespace

ConversionOutcome RunConversion(const ImageFileList& entries, const ConversionSettings& settings,
                                const QString& companyName, const QString& productName,
                                ConversionHost& host, ConversionLog& log,
                                const ConversionPlaces& places) {
    if (entries.IsEmpty()) return ConversionOutcome::NothingToDo;

    const SizeSurvey survey = SurveySizes(entries);
    const FrameSize frameSize =
        EncodableFrameSize(FrameSizeFor(settings.resolution, survey.largest), settings.format);
    if (!survey.uniform &&
        host.Confirm(QStringLiteral("Image dimensions (width and height) are not identical!\r\r"
                                    "Continue?"),
                     QStringLiteral("Confirmation")) == ModalResult::No)
        return ConversionOutcome::Declined;

    BusyScope busy(host);
    std::vector<int> durations = ShownDurations(entries.ShowEntries(), settings.durationMs);
    if (const base::Result<void> checked = CheckBeforeStaging(durations, settings, frameSize);
        !checked) {
        ShowFailure(host, checked.Error());
        return ConversionOutcome::Failed;
    }
    const WorkingFolder folder =
        PrepareWorkingFolder(places.programFolder, places.appDataFolder, companyName, productName);
    if (!folder.Prepared()) {
        // The message words the system's reason in already: one plain box.
        host.ShowError(folder.Prepared().Error().message, kErrorCaption);
        return ConversionOutcome::Failed;
    }
    // The working folder is ours from here on; every way out removes it.
    struct FolderCleanup {
        const QString& path;
        ~FolderCleanup() { platform::DeleteFolderTree(path); }
    } cleanup{folder.Path()};

    if (UsesAudio(settings)) {
        const base::Result<AudioChecked> audio =
            CheckAudioFile(settings.audioPath, folder.Path(), folder.EncoderProgram(),
                           [&host] { return host.CancelRequested(); });
        if (!audio) {
            ShowFailure(host, audio.Error());
            return ConversionOutcome::Failed;
        }
        if (*audio == AudioChecked::Cancelled) return ConversionOutcome::Cancelled;
    }
    if (FitsToTrack(settings)) {
        const std::optional<ConversionOutcome> failed =
            FitDurationsToTrack(entries, settings, folder, host, durations);
        if (failed) return *failed;
    }
    host.ProcessPendingEvents();

    OutputReservation output;
    if (const base::Result<void> reserved = output.Reserve(settings, productName); !reserved) {
        ShowFailure(host, reserved.Error());
        return ConversionOutcome::Failed;
    }
    // Pictures that stay different times are rendered; staged frames are
    // each held the same time, which may be the one fitted to the track.
    const std::optional<int> common = CommonDuration(durations);
    if (RendersFrames(settings) || !common) {
        return RenderAndEncode(entries, std::move(durations), settings, frameSize, output, folder,
                               host, log);
    }
    ConversionSettings staged = settings;
    staged.durationMs = *common;
    return StageAndEncode(entries, staged, frameSize, output, folder, host, log);
}
