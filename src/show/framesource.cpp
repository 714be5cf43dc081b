/*
 * Turns an entry's file into the JPEG data its frame is made from. FrameSourceKindOf picks the
 * kind from the extension. StartsAsPicture checks the first bytes against that kind,
 * FrameSourceData reads a JPEG as it is or decodes and re-encodes any other picture, and
 * FrameFailureText words the message when that fails.
 */
#include "show/framesource.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "imaging/imagedecode.h"
#include "imaging/imageextensions.h"
#include "imaging/jpegcodec.h"
#include "imaging/pngcodec.h"
#include "imaging/readimagefile.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kIntermediateQuality = 90;

}  // namespace

FrameSourceKind FrameSourceKindOf(const QString& path) {
    const QString extension = LowerCaseExtension(path);
    if (extension == u".jpg"_s || extension == u".jpeg"_s) return FrameSourceKind::Jpeg;
    if (extension == u".png"_s || extension == u".bmp"_s || extension == u".gif"_s ||
        extension == u".tif"_s || extension == u".tiff"_s)
        return FrameSourceKind::OtherImage;
    return FrameSourceKind::None;
}

QByteArray IntermediateJpeg(const QImage& picture) {
    // RGB888 has no alpha, so painting the picture over the white fill blends its transparent
    // parts onto white.
    QImage surface(picture.size(), QImage::Format_RGB888);
    surface.fill(Qt::white);
    {
        QPainter painter(&surface);
        painter.drawImage(0, 0, picture);
    }
    return EncodeJpeg(surface.width(), surface.height(), kIntermediateQuality,
                      [&](int y) { return surface.constScanLine(y); });
}

base::Result<QByteArray> FrameSourceData(const QString& path, FrameSourceKind kind) {
    if (kind == FrameSourceKind::Jpeg) return ReadImageFile(path);
    const base::Result<QImage> picture = DecodeImageFile(path);
    if (!picture) return picture.Error();
    // JPEG encoding throws, so the error is caught and returned as a failure naming the path.
    try {
        return IntermediateJpeg(*picture);
    } catch (const std::exception& error) {
        return base::Failure{{}, QString::fromUtf8(error.what()), path};
    }
}

bool StartsAsPicture(const QString& path, FrameSourceKind kind) {
    // Enough for the signature of every format that Qt's readers tell by content.
    constexpr qint64 kHeadBytes = 1024;
    if (kind == FrameSourceKind::None) return false;
    base::Result<QByteArray> head = ReadImageFileHead(path, kHeadBytes);
    if (!head) return false;
    // A JPEG starts with its start-of-image marker, bytes FF D8.
    if (kind == FrameSourceKind::Jpeg) return head->startsWith("\xFF\xD8");
    if (IsPngData(*head)) return true;
    // QImageReader guesses the format from the buffered head's content; an empty name means no
    // format recognised it.
    QBuffer buffer(&*head);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

QString FrameFailureText(const QString& path, FrameSourceKind kind) {
    const QString shown = QDir::toNativeSeparators(path);
    // Moved or deleted since it was added: that, not its content, is the reason.
    if (!QFileInfo::exists(path))
        return shown +
               u" no longer exists: it was moved or deleted after it was added to the list."_s;
    return shown + (kind == FrameSourceKind::Jpeg ? u" is NOT a valid JPEG file!"_s
                                                  : u" is NOT a valid image file!"_s);
}
