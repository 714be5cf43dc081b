#include "imagelist/thumbnailcache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>

#include "imaging/thumbnailpicture.h"
#include "platform/filenames.h"
#include "platform/filestatus.h"
#include "platform/privatefolder.h"

using namespace Qt::StringLiterals;
using platform::PrivateFolder;

namespace {

Q_LOGGING_CATEGORY(lcThumbnails, "imagoreel.thumbnails")

const QString kUriKey = u"Thumb::URI"_s;
const QString kMTimeKey = u"Thumb::MTime"_s;
const QString kSizeKey = u"Thumb::Size"_s;
const QString kWidthKey = u"Thumb::Image::Width"_s;
const QString kHeightKey = u"Thumb::Image::Height"_s;
const QString kNormalFolder = u"normal"_s;
const QString kFailFolder = u"fail"_s;
const QString kOwnFailFolder = u"imagoreel"_s;

// A cached thumbnail larger than this is not one.
constexpr int kCachedLimitMegabytes = 4;
constexpr qint64 kCachedLimitBytes = qint64(kCachedLimitMegabytes) * 1024 * 1024;

QString HashName(const QByteArray& uri) {
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           u".png"_s;
}

// The folder of the thumbnails, or of our failure records, below the root;
// made private where missing when create is set. Not open when any folder on
// the way is a link or someone else's: such a cache is neither read nor
// written.
PrivateFolder EntryFolder(const QString& root, bool failures, bool create) {
    base::Result<PrivateFolder> folder = PrivateFolder::Open(root, create);
    const QStringList path =
        failures ? QStringList{kFailFolder, kOwnFailFolder} : QStringList{kNormalFolder};
    for (const QString& name : path) {
        if (!folder) return {};
        folder = folder->Sub(name, create);
    }
    return folder ? std::move(*folder) : PrivateFolder();
}

// The cached picture when the PNG `name` in the folder belongs to this URI
// and modification time; null otherwise (missing, damaged, stale, another
// file's, or no regular file at all). Whatever the PNG stores (a palette of
// two colours, say), the picture comes in the format the list draws.
QImage ReadMatching(const PrivateFolder& folder, const QString& name, const QByteArray& uri,
                    qint64 mtime) {
    QByteArray png;
    if (!folder.IsOpen() ||
        folder.Read(name, kCachedLimitBytes, &png).status != platform::FileReadStatus::Read)
        return {};
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAllocationLimit(kCachedLimitMegabytes);
    const QImage image = reader.read();
    if (image.isNull() || image.text(kUriKey).toUtf8() != uri) return {};
    bool ok = false;
    const qint64 stored = image.text(kMTimeKey).toLongLong(&ok);
    if (!ok || stored != mtime) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Stores the picture with its keys as the PNG `name` in the folder, in place
// of whatever had that name.
void Write(const PrivateFolder& folder, const QString& name, QImage picture, const QByteArray& uri,
           const platform::FileStatus& file, QSize imageSize) {
    if (!folder.IsOpen()) return;
    picture.setText(kUriKey, QString::fromUtf8(uri));
    picture.setText(kMTimeKey, QString::number(file.modifiedSecs));
    picture.setText(kSizeKey, QString::number(file.size));
    if (imageSize.isValid()) {
        picture.setText(kWidthKey, QString::number(imageSize.width()));
        picture.setText(kHeightKey, QString::number(imageSize.height()));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "png").write(picture)) return;
    // The cache only saves work: a picture that can't be stored is made
    // again when it is next asked for, so the list shows nothing of this.
    if (const base::Result<void> stored = folder.Replace(name, png); !stored)
        qCInfo(lcThumbnails).noquote()
            << "A thumbnail could not be cached:" << stored.Error().item << stored.Error().reason;
}

}  // namespace

ThumbnailCache::ThumbnailCache(QString root) : root_(std::move(root)) {}

QString ThumbnailCache::DefaultRoot() {
    const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME").trimmed();
    const QString base =
        cacheHome.isEmpty() ? QDir(QDir::homePath()).filePath(u".cache"_s) : cacheHome;
    return QDir(base).filePath(u"thumbnails"_s);
}

QByteArray ThumbnailCache::FileUri(const QString& path) {
    // Encoded as QUrl encodes a local file, but from the name's own bytes, so
    // that a name that is not UTF-8 keeps them.
    const QByteArray bytes = platform::FileNameBytes(QFileInfo(path).absoluteFilePath());
    return "file://" + bytes.toPercentEncoding("/!$&'()*+,;=:@[]");
}

QString ThumbnailCache::NormalPath(const QString& path) const {
    return QDir(QDir(root_).filePath(kNormalFolder)).filePath(HashName(FileUri(path)));
}

QString ThumbnailCache::FailPath(const QString& path) const {
    return QDir(QDir(root_).filePath(kFailFolder + u'/' + kOwnFailFolder))
        .filePath(HashName(FileUri(path)));
}

QImage ThumbnailCache::Thumbnail(const QString& path) const {
    const platform::FileStatus file = platform::StatusOf(path);
    if (!file.isRegular) return {};
    const QByteArray uri = FileUri(path);
    const QString name = HashName(uri);
    // The cache's own pictures get no thumbnails of their own.
    const bool cacheable =
        !QFileInfo(path).absoluteFilePath().startsWith(QDir(root_).absolutePath() + u'/');

    if (cacheable) {
        QImage cached =
            ReadMatching(EntryFolder(root_, false, false), name, uri, file.modifiedSecs);
        if (!cached.isNull()) {
            if (cached.width() > kNormalSide || cached.height() > kNormalSide)
                cached = cached.scaled(kNormalSide, kNormalSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
            return cached;
        }
        if (!ReadMatching(EntryFolder(root_, true, false), name, uri, file.modifiedSecs).isNull())
            return {};
    }

    const base::Result<ThumbnailPicture> made = MakeThumbnailPicture(path, kNormalSide);
    // A file that can't be pictured gets no thumbnail and no box here: the
    // list shows its entry without one, and its reason was shown when it
    // was added. The failure is remembered so it is not decoded again.
    if (!cacheable) return made ? made->picture : QImage();
    if (!made) {
        QImage mark(1, 1, QImage::Format_ARGB32);
        mark.fill(Qt::transparent);
        Write(EntryFolder(root_, true, true), name, mark, uri, file, {});
        return {};
    }
    Write(EntryFolder(root_, false, true), name, made->picture, uri, file, made->imageSize);
    return made->picture;
}
