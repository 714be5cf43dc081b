#include "convert/runconversion.h"

#include <QDir>
#include <QFile>
#include <exception>

#include "convert/consolerunner.h"
#include "convert/conversionchoices.h"
#include "convert/conversionhost.h"
#include "convert/conversionlog.h"
#include "convert/deletefoldertree.h"
#include "convert/encodercommand.h"
#include "convert/encoderprogress.h"
#include "convert/framestaging.h"
#include "convert/outputfile.h"
#include "convert/workingfolder.h"
#include "imagelist/imagefilelist.h"
#include "platform/encoderprogram.h"

namespace {

const QString kErrorCaption = QStringLiteral("ERROR");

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

// The video encoders store colour at half resolution (yuv420p) and refuse odd
// sizes, which "Custom" can yield from odd-sized images; such a frame gets one
// more row or column. GIF takes any size.
FrameSize EncodableFrameSize(FrameSize size, const QString& formatText) {
    if (IsGifFormat(formatText)) return size;
    return {size.width + size.width % 2, size.height + size.height % 2};
}

// The encoder runs in the working folder, so a relative destination is taken
// from the current folder here, where the output is looked for. A trailing
// separator is dropped so that the output path has exactly one.
QString AbsoluteFolder(const QString& folder) {
    if (folder.isEmpty()) return folder;
    QString absolute = QDir::isAbsolutePath(folder) ? folder : QDir::current().filePath(folder);
    while (absolute.size() > 1 && absolute.endsWith(QLatin1Char('/'))) absolute.chop(1);
    return absolute == QStringLiteral("/") ? QString() : absolute;
}

// Runs the encoder in the working folder and says whether it exited cleanly.
ConsoleRunResult RunEncoder(const EncoderCommand& cmd, const QString& workingFolder,
                            qint64 videoLengthMs, ConversionHost& host, ConversionLog& log) {
    EncoderProgress progress;
    ConsoleRunHooks hooks;
    hooks.cancelRequested = [&host] { return host.CancelRequested(); };
    hooks.onOutput = [&](const QString& text) {
        if (progress.Feed(text))
            host.ReportProgress(ConversionPhase::Encoding,
                                qMin(progress.PositionMs(), videoLengthMs), videoLengthMs);
    };
    return RunConsoleCommand(cmd.program, cmd.arguments, workingFolder, log, hooks);
}

}  // namespace

ConversionOutcome RunConversion(const ImageFileList& entries, const ConversionSettings& settings,
                                const QString& companyName, const QString& productName,
                                ConversionHost& host, ConversionLog& log,
                                const ConversionPlaces& places) {
    if (entries.IsEmpty()) return ConversionOutcome::NothingToDo;

    const SizeSurvey survey = SurveySizes(entries);
    const FrameSize frameSize = EncodableFrameSize(
        FrameSizeForResolution(settings.resolutionIndex, survey.largest), settings.formatText);
    if (!survey.uniform &&
        host.Confirm(QStringLiteral("Image dimensions (width and height) are not identical!\r\r"
                                    "Continue?"),
                     QStringLiteral("Confirmation")) == ModalResult::No)
        return ConversionOutcome::Declined;

    BusyScope busy(host);
    const WorkingFolder folder =
        PrepareWorkingFolder(places.programFolder, places.appDataFolder, companyName, productName);
    if (folder.Missing() != MissingFile::None) {
        const QString file = folder.Missing() == MissingFile::Encoder
                                 ? platform::EncoderProgramName()
                                 : QStringLiteral("font.ttf");
        host.ShowError(file + QStringLiteral(" NOT FOUND! Please reinstall!"), kErrorCaption);
        return ConversionOutcome::Failed;
    }
    host.ProcessPendingEvents();

    if (!StageFrames(entries, frameSize, folder.Path(), host)) {
        DeleteFolderTree(folder.Path());
        return ConversionOutcome::Cancelled;
    }

    const QString destination = AbsoluteFolder(settings.destinationFolder);
    if (!destination.isEmpty()) QDir().mkpath(destination);

    try {
        const QString output =
            FindFilenameThatDoesNotExist(destination + QLatin1Char('/') + productName +
                                         QLatin1Char('.') + settings.formatText.toLower());
        const EncoderCommand cmd = BuildEncoderCommand(settings, output);
        log.Clear();
        log.AddLine(cmd.text);

        // The last image is staged twice, so the video lasts one image longer.
        const qint64 videoLengthMs = qint64(entries.Count() + 1) * settings.durationMs;
        const ConsoleRunResult run = RunEncoder(cmd, folder.Path(), videoLengthMs, host, log);
        DeleteFolderTree(folder.Path());

        if (run.cancelled) {
            // The half-written file is ours alone (its name was free), and useless.
            QFile::remove(output);
            return ConversionOutcome::Cancelled;
        }
        // A failed run can leave a partial, non-empty file: that is no success.
        if (run.Succeeded() && FileSize64(output) > 0) {
            host.ShowInfo(QStringLiteral("Filename: ") + output, QStringLiteral("SUCCESS"));
            return ConversionOutcome::Succeeded;
        }
        host.ShowError(QStringLiteral("The file could not be created!"), kErrorCaption);
    } catch (const std::exception& e) {
        DeleteFolderTree(folder.Path());
        host.ShowError(QString::fromUtf8(e.what()), kErrorCaption);
    }
    return ConversionOutcome::Failed;
}
