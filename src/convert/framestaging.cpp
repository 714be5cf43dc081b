#include "convert/framestaging.h"

#include "convert/resizejpeg.h"
#include "imagelist/imagedecode.h"
#include "imagelist/imageextensions.h"
#include "imagelist/jpegcodec.h"
#include "imagelist/orderedwork.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFrameQuality = 95;
constexpr int kIntermediateQuality = 90;

enum class Outcome { Made, Skipped, NotValidJpeg, NotValidImage };

bool IsOtherImageExtension(const QString& extension) {
    return extension == u".png"_s || extension == u".bmp"_s || extension == u".gif"_s ||
           extension == u".tif"_s || extension == u".tiff"_s;
}

QString FramePath(const QString& folder, int number) {
    return QDir(folder).filePath(QString::number(number) + u".jpg"_s);
}

// The picture drawn over white at its own size, so transparent parts are
// white whatever was staged before it, then encoded as the intermediate JPEG.
QByteArray IntermediateJpeg(const QImage& picture) {
    QImage surface(picture.size(), QImage::Format_RGB888);
    surface.fill(Qt::white);
    {
        QPainter painter(&surface);
        painter.drawImage(0, 0, picture);
    }
    return EncodeJpeg(surface.width(), surface.height(), kIntermediateQuality,
                      [&](int y) { return surface.constScanLine(y); });
}

Outcome StageOne(const QString& path, const QString& frame, FrameSize size) {
    const QString extension = LowerCaseExtension(path);
    if (extension == u".jpg"_s || extension == u".jpeg"_s) {
        try {
            return ResizeJpeg(path, frame, kFrameQuality, size.width, size.height)
                       ? Outcome::Made
                       : Outcome::NotValidJpeg;
        } catch (const std::exception&) {
            return Outcome::NotValidJpeg;
        }
    }
    if (!IsOtherImageExtension(extension)) return Outcome::Skipped;
    try {
        QString reason;
        const QImage picture = DecodeImageFile(path, &reason);
        if (picture.isNull()) return Outcome::NotValidImage;
        // The intermediate's own result is not judged, as a frame that could
        // not be written simply stays missing.
        ResizeJpegData(IntermediateJpeg(picture), frame, kFrameQuality, size.width, size.height);
        return Outcome::Made;
    } catch (const std::exception&) {
        return Outcome::NotValidImage;
    }
}

}  // namespace

bool StageFrames(const ImageFileList& entries, FrameSize frameSize, const QString& workingFolder,
                 ConversionHost& host, int threads) {
    const int count = entries.Count();
    std::vector<Outcome> outcomes(count, Outcome::Skipped);
    const bool finished = RunOrdered(
        count, threads,
        [&](int k) {
            outcomes[k] = StageOne(entries.At(k).path, FramePath(workingFolder, k), frameSize);
        },
        [&](int k) {
            const QString& path = entries.At(k).path;
            if (outcomes[k] == Outcome::NotValidJpeg) {
                host.ShowError(path + u" is NOT a valid JPEG file!"_s, u"ERROR"_s);
            } else if (outcomes[k] == Outcome::NotValidImage) {
                host.ShowError(path + u" is NOT a valid image file!"_s, u"ERROR"_s);
            }
            host.ReportProgress(ConversionPhase::Staging, k + 1, count);
        },
        [&] { return !host.CancelRequested(); });
    if (!finished) return false;
    if (count > 0) {
        const QString last = FramePath(workingFolder, count);
        QFile::remove(last);
        QFile::copy(FramePath(workingFolder, count - 1), last);
    }
    return true;
}
