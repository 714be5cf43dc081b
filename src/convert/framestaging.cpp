/*
 * Turns each list entry into a JPEG frame in the working folder, spread over threads through
 * RunOrdered. Its first callback runs StageOne for an index. Its second handles each index in list
 * order: it renumbers made frames to close the gaps left by entries that gave none, shows errors
 * and reports progress. Its third decides whether to go on. After a full run, the last frame is
 * copied under the next number.
 */
#include "convert/framestaging.h"

#include "base/orderedwork.h"
#include "convert/resizejpeg.h"
#include "imaging/imagedecode.h"
#include "imaging/jpegcodec.h"
#include "show/framesource.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrameQuality = 95;

// An entry whose kind is neither JPEG nor other image keeps the default, Skipped.
enum class Outcome { Made, Skipped, NotValidJpeg, NotValidImage, NotWritten };

struct EntryResult {
    Outcome outcome = Outcome::Skipped;
    QString writeError;  // the system's reason, for NotWritten
};

QString FramePath(const QString& folder, int number) {
    return QDir(folder).filePath(QString::number(number) + u".jpg"_s);
}

// Writes the frame under the entry's own index k and calls no host method; renumbering is left to
// the in-order step.
EntryResult StageOne(const QString& path, const QString& frame, FrameSize size,
                     const FrameOptions& options) {
    const FrameSourceKind kind = FrameSourceKindOf(path);
    EntryResult result;
    // A failure that names the frame is the working folder's; any other is
    // the picture's, shown with the product's own words for it.
    const auto judged = [&](const base::Result<void>& made, Outcome notValid) {
        if (made) return Outcome::Made;
        // Only a failure whose item is the frame path counts as a write failure, so its system
        // reason is kept for the folder error box.
        if (made.Error().item != frame) return notValid;
        result.writeError = made.Error().reason;
        return Outcome::NotWritten;
    };
    if (kind == FrameSourceKind::Jpeg) {
        result.outcome =
            judged(ResizeJpeg(path, frame, kFrameQuality, size.width, size.height, options),
                   Outcome::NotValidJpeg);
    } else if (kind == FrameSourceKind::OtherImage) {
        const base::Result<QImage> picture = DecodeImageFile(path);
        // Set first, so a failed decode, or an intermediate JPEG that throws, keeps this outcome.
        result.outcome = Outcome::NotValidImage;
        if (picture) {
            try {
                result.outcome =
                    judged(ResizeJpegData(IntermediateJpeg(*picture), frame, kFrameQuality,
                                          size.width, size.height, options),
                           Outcome::NotValidImage);
            } catch (const std::exception&) {
                // The intermediate JPEG could not be encoded: not a valid image.
            }
        }
    }
    return result;
}

void ShowFolderError(ConversionHost& host, const QString& folder, const QString& reason) {
    host.ShowError(u"The frames could not be written to the working folder "_s +
                       QDir::toNativeSeparators(folder) + u": "_s + reason,
                   u"ERROR"_s);
}

}  // namespace

StagingResult StageFrames(const ImageFileList& entries, FrameSize frameSize,
                          const FrameOptions& options, const QString& workingFolder,
                          ConversionHost& host, int threads) {
    const int count = entries.Count();
    // One slot per entry; each index writes only its own slot.
    std::vector<EntryResult> results(count);
    StagingResult staging;
    const bool finished = RunOrdered(
        count, threads,
        [&](int k) {
            results[k] =
                StageOne(entries.At(k).path, FramePath(workingFolder, k), frameSize, options);
        },
        [&](int k) {
            const QString& path = entries.At(k).path;
            switch (results[k].outcome) {
                case Outcome::Made: {
                    // Frames are renumbered over the entries staged so far. The
                    // new number is below k and free: every earlier frame has
                    // its final number already, and later ones are above k.
                    QFile frame(FramePath(workingFolder, k));
                    // With entries 0 and 2 made and 1 failed, entry 2's file "2.jpg" is renamed to
                    // "1.jpg"; while no entry has been dropped, frames equals k and the file
                    // already has its final number.
                    if (staging.frames == k ||
                        frame.rename(FramePath(workingFolder, staging.frames))) {
                        ++staging.frames;
                    } else {
                        ShowFolderError(host, workingFolder, frame.errorString());
                        // Makes the go-on check return false, so no further entries are started.
                        staging.status = StagingStatus::FolderFailed;
                    }
                    break;
                }
                case Outcome::NotWritten:
                    ShowFolderError(host, workingFolder, results[k].writeError);
                    staging.status = StagingStatus::FolderFailed;
                    break;
                case Outcome::NotValidJpeg:
                    host.ShowError(FrameFailureText(path, FrameSourceKind::Jpeg), u"ERROR"_s);
                    break;
                case Outcome::NotValidImage:
                    host.ShowError(FrameFailureText(path, FrameSourceKind::OtherImage), u"ERROR"_s);
                    break;
                case Outcome::Skipped:
                    break;
            }
            // Counts entries handled, not frames made, so skipped and failed entries advance the
            // progress too.
            host.ReportProgress(ConversionPhase::Staging, k + 1, count);
        },
        [&] {
            if (staging.status == StagingStatus::FolderFailed) return false;
            return !host.CancelRequested();
        });
    // Checked before finished, because a folder failure also stops the run and must not be
    // reported as a cancel.
    if (staging.status == StagingStatus::FolderFailed) return staging;
    if (!finished) {
        staging.status = StagingStatus::Cancelled;
        return staging;
    }
    // With no frames made there is nothing to repeat, and lastFrameCopy stays a success.
    if (staging.frames > 0) {
        const QString last = FramePath(workingFolder, staging.frames);
        // QFile::copy does not replace an existing file, so any file already under the next number
        // is removed first.
        QFile::remove(last);
        QFile lastMade(FramePath(workingFolder, staging.frames - 1));
        // With 4 frames, "3.jpg" is copied to "4.jpg".
        if (!lastMade.copy(last))
            staging.lastFrameCopy = base::Failure{u"The last frame could not be repeated."_s,
                                                  lastMade.errorString(), last};
    }
    return staging;
}
