#include "imagelist/thumbnailcache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QUrl>

#include "imagelist/thumbnailpicture.h"

using namespace Qt::StringLiterals;

namespace {

const QString kUriKey = u"Thumb::URI"_s;
const QString kMTimeKey = u"Thumb::MTime"_s;
const QString kSizeKey = u"Thumb::Size"_s;
const QString kWidthKey = u"Thumb::Image::Width"_s;
const QString kHeightKey = u"Thumb::Image::Height"_s;
const QString kFailFolder = u"fail/imagoreel"_s;

constexpr QFile::Permissions kPrivateFolder =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
// A cached thumbnail larger than this is not one.
constexpr int kCachedLimitMegabytes = 4;

QString HashName(const QByteArray& uri) {
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
           u".png"_s;
}

// The cached picture when the PNG at `path` belongs to this URI and
// modification time; null otherwise (missing, damaged, stale or another file's).
QImage ReadMatching(const QString& path, const QByteArray& uri, qint64 mtime) {
    QImageReader reader(path, "png");
    reader.setAllocationLimit(kCachedLimitMegabytes);
    QImage image = reader.read();
    if (image.isNull() || image.text(kUriKey).toUtf8() != uri) return {};
    bool ok = false;
    const qint64 stored = image.text(kMTimeKey).toLongLong(&ok);
    return ok && stored == mtime ? image : QImage();
}

// Makes the root and `sub` below it, each missing one private; the folders
// above the root as usual.
bool MakePrivateFolders(const QString& root, const QString& sub) {
    if (!QDir().mkpath(QFileInfo(root).absolutePath())) return false;
    QString path = root;
    const QStringList parts = sub.split(u'/');
    for (qsizetype i = -1; i < parts.size(); ++i) {
        if (i >= 0) path = QDir(path).filePath(parts[i]);
        if (!QFileInfo(path).isDir() && !QDir().mkdir(path, kPrivateFolder)) return false;
    }
    return true;
}

// Writes the picture with its keys in place of whatever the file held.
void Write(const QString& path, QImage picture, const QByteArray& uri, qint64 mtime,
           const QFileInfo& file, QSize imageSize) {
    picture.setText(kUriKey, QString::fromUtf8(uri));
    picture.setText(kMTimeKey, QString::number(mtime));
    if (file.exists()) picture.setText(kSizeKey, QString::number(file.size()));
    if (imageSize.isValid()) {
        picture.setText(kWidthKey, QString::number(imageSize.width()));
        picture.setText(kHeightKey, QString::number(imageSize.height()));
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.setPermissions(kPrivateFile);
    QImageWriter writer(&out, "png");
    if (writer.write(picture))
        out.commit();
    else
        out.cancelWriting();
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
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QString ThumbnailCache::NormalPath(const QString& path) const {
    return QDir(root_).filePath(u"normal/"_s + HashName(FileUri(path)));
}

QString ThumbnailCache::FailPath(const QString& path) const {
    return QDir(root_).filePath(kFailFolder + u'/' + HashName(FileUri(path)));
}

QImage ThumbnailCache::Thumbnail(const QString& path) const {
    const QFileInfo file(path);
    if (!file.isFile()) return {};
    const qint64 mtime = file.fileTime(QFile::FileModificationTime).toSecsSinceEpoch();
    const QByteArray uri = FileUri(path);
    // The cache's own pictures get no thumbnails of their own.
    const bool cacheable = !file.absoluteFilePath().startsWith(QDir(root_).absolutePath() + u'/');

    const QString normal = NormalPath(path);
    const QString fail = FailPath(path);
    if (cacheable) {
        QImage cached = ReadMatching(normal, uri, mtime);
        if (!cached.isNull()) {
            if (cached.width() > kNormalSide || cached.height() > kNormalSide)
                cached = cached.scaled(kNormalSide, kNormalSide, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
            return cached;
        }
        if (!ReadMatching(fail, uri, mtime).isNull()) return {};
    }

    QString reason;
    const ThumbnailPicture made = MakeThumbnailPicture(path, kNormalSide, &reason);
    if (!cacheable) return made.picture;
    if (made.picture.isNull()) {
        if (MakePrivateFolders(root_, kFailFolder)) {
            QImage mark(1, 1, QImage::Format_ARGB32);
            mark.fill(Qt::transparent);
            Write(fail, mark, uri, mtime, file, {});
        }
        return {};
    }
    if (MakePrivateFolders(root_, u"normal"_s))
        Write(normal, made.picture, uri, mtime, file, made.imageSize);
    return made.picture;
}
