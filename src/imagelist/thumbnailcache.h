#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// The desktop's shared thumbnail cache, as file managers and image viewers
// keep it: PNGs of at most 128 x 128 pixels in ROOT/normal, each named after
// the MD5 of its file's URI and holding that URI and the file's modification
// time (Thumb::URI, Thumb::MTime), so a thumbnail made by any program is used
// by every other one until its file changes. Files that can't be thumbnailed
// are recorded under ROOT/fail/imagoreel so they are not decoded again until
// they change. Folders are made private (0700), files 0600. A file is
// written as a new file of our own and renamed into place, so a link planted
// at its name is replaced, never written through; a folder of the cache that
// is a link, or someone else's, is neither read nor written. Only regular
// files of a bounded size are read from the cache. A cache that can't be
// written only costs the time to make the thumbnail again next time.
//
// The object only holds the root, so several threads may use one at once.
class ThumbnailCache {
public:
    static constexpr int kNormalSide = 128;

    explicit ThumbnailCache(QString root);
    // $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when that is unset or blank.
    static QString DefaultRoot();

    const QString& Root() const { return root_; }
    // The file's URI as the cache names it: file:// and the absolute path,
    // percent-encoded from the name's bytes.
    static QByteArray FileUri(const QString& path);
    // Where the file's normal thumbnail, and its failure record, live.
    QString NormalPath(const QString& path) const;
    QString FailPath(const QString& path) const;

    // The file's thumbnail, upright and at most kNormalSide on its longer
    // side: the cached one when it was made from the file as it is now,
    // otherwise made from the file and stored. Null when the file is gone or
    // can't be decoded.
    QImage Thumbnail(const QString& path) const;

private:
    QString root_;
};
