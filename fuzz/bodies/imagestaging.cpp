#include "convert/framestaging.h"
#include "fuzzbodies.h"
#include "imaging/decodelimits.h"
#include "imaging/imageprobe.h"
#include "imaging/thumbnailpicture.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QImageReader>

namespace fuzzing {
namespace {

// Takes the error boxes; answers every question with "no".
class QuietHost : public ConversionHost {
public:
    int Confirm(const QString&, const QString&) override { return ModalResult::No; }
    void ShowInfo(const QString&, const QString&) override {}
    void ShowError(const QString& text, const QString&) override { errors.append(text); }
    void SetBusy(bool) override {}
    void ProcessPendingEvents() override {}
    QStringList errors;
};

constexpr FrameSize kFrameSize{16, 12};

}  // namespace

void FuzzImageStaging(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // The first byte chooses the file name's extension, which chooses the decoder.
    static const char* const kExtensions[] = {"jpg", "png", "gif", "bmp", "tif"};
    const QString extension = QLatin1String(kExtensions[data[0] % std::size(kExtensions)]);
    QDir folder(QDir::tempPath() + QStringLiteral("/imagoreel-fuzz-%1").arg(getpid()));
    folder.removeRecursively();
    FuzzCheck(folder.mkpath(QStringLiteral("frames")), "the scratch folder can't be made");
    const QString path = folder.filePath(QStringLiteral("image.") + extension);
    {
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly) &&
                      file.write(reinterpret_cast<const char*>(data + 1),
                                 static_cast<qint64>(size - 1)) == qint64(size - 1),
                  "the scratch image can't be written");
    }

    const base::Result<QSize> probe = ProbeImageSize(path);
    if (probe)
        FuzzCheck(decodelimits::FitsLimits(probe->width(), probe->height(), 1),
                  "a probed size beyond the decoding limits");
    else
        FuzzCheck(!probe.Error().reason.isEmpty(), "an image refused without a reason");
    const QSize probed = probe.ValueOr(QSize(0, 0));

    // Staging: either the image is refused with an error box, or it gives one frame, which
    // with its copy after the last one is a JPEG of the asked size.
    ImageFileList entries;
    entries.Append({{path}, probed.width(), probed.height()});
    QuietHost host;
    // The rest of the first byte chooses how the picture is placed and scaled.
    const int choice = data[0] / std::size(kExtensions);
    const FrameOptions options{static_cast<ImageFit>(choice % 3), choice / 3 % 2 == 1};
    const StagingResult result = StageFrames(entries, kFrameSize, options,
                                             folder.filePath(QStringLiteral("frames")), host, 1);
    FuzzCheck(result.status == StagingStatus::Done, "staging stopped");
    if (result.frames == 0) {
        FuzzCheck(host.errors.size() == 1, "an image refused without an error box");
    } else {
        FuzzCheck(result.frames == 1 && host.errors.isEmpty(), "a frame and an error box");
        for (const char* name : {"frames/0.jpg", "frames/1.jpg"}) {
            QImageReader reader(folder.filePath(QLatin1String(name)));
            FuzzCheck(reader.format() == "jpeg" &&
                          reader.size() == QSize(kFrameSize.width, kFrameSize.height),
                      "a frame that is not a JPEG of the asked size");
        }
    }
    // The thumbnail reads the picture (and its colour profile) its own way: a small picture,
    // or a failure with a reason.
    const base::Result<ThumbnailPicture> thumbnail = MakeThumbnailPicture(path, 8);
    if (thumbnail)
        FuzzCheck(thumbnail->picture.width() <= 8 && thumbnail->picture.height() <= 8,
                  "a thumbnail larger than asked");
    else
        FuzzCheck(!thumbnail.Error().reason.isEmpty(), "a thumbnail refused without a reason");
    folder.removeRecursively();
}

}  // namespace fuzzing
