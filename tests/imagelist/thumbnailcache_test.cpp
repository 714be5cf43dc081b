// Thumbnails through the shared cache in a throwaway cache folder: what is
// written there (name, keys, size, permissions), what is taken from there
// without touching the file, and the pictures standing upright.
#include "imagelist/thumbnailcache.h"
#include "imagelist/folderlisting.h"
#include "imaging/thumbnailpicture.h"

#include "support/imagefixtures.h"
#include "support/oddfiles.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

constexpr QFile::Permissions kOwnerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFile::ExeOwner;

QFile::Permissions PosixPermissions(const QString& path) {
    // Only the bits the system keeps; Qt also reports the "user" duplicates.
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

qint64 MTime(const QString& path) {
    return QFileInfo(path).fileTime(QFile::FileModificationTime).toSecsSinceEpoch();
}

QImage ReadPng(const QString& path) {
    QImageReader reader(path, "png");
    return reader.read();
}

// The four quarters of a picture, each near the expected colour.
void ExpectQuarters(const QImage& image, const std::array<QColor, 4>& expected) {
    const QColor seen[] = {QuarterColor(image, 0, 0), QuarterColor(image, 1, 0),
                           QuarterColor(image, 0, 1), QuarterColor(image, 1, 1)};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(seen[i], expected[i]))
            << "quarter " << i << ": " << seen[i].name().toStdString() << " instead of "
            << expected[i].name().toStdString();
}

class ThumbnailCacheTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(files_.path()).filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    QString Root() const { return QDir(cacheHome_.path()).filePath(u"thumbnails"_s); }

    QTemporaryDir files_;
    QTemporaryDir cacheHome_;
};

TEST_F(ThumbnailCacheTest, AMadeThumbnailIsStoredUnderTheUrisMd5WithItsKeys) {
    // Turned a quarter clockwise by its EXIF orientation: 400 x 300 stored, 300 x 400 shown.
    const QString path =
        Write(u"my photo é.jpg"_s, WithExifOrientation(JpegBytes(QuarterPicture(400, 300)), 6));
    const ThumbnailCache cache(Root());
    const QImage thumbnail = cache.Thumbnail(path);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(96, 128));

    const QByteArray uri = "file://" + files_.path().toUtf8() + "/my%20photo%20%C3%A9.jpg";
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    const QString stored = QDir(Root()).filePath(u"normal/"_s + name + u".png"_s);
    ASSERT_EQ(cache.NormalPath(path), stored);
    const QImage png = ReadPng(stored);
    ASSERT_FALSE(png.isNull()) << stored.toStdString();
    EXPECT_EQ(png.text(u"Thumb::URI"_s).toUtf8(), uri);
    EXPECT_EQ(png.text(u"Thumb::MTime"_s), QString::number(MTime(path)));
    EXPECT_EQ(png.text(u"Thumb::Size"_s), QString::number(QFileInfo(path).size()));
    EXPECT_EQ(png.text(u"Thumb::Image::Width"_s), u"300"_s);
    EXPECT_EQ(png.text(u"Thumb::Image::Height"_s), u"400"_s);
    EXPECT_LE(std::max(png.width(), png.height()), 128);
    // Upright: the stored top-left (red) quarter is now at the top right.
    ExpectQuarters(png, {QColor(Qt::blue), QColor(Qt::red), QColor(Qt::yellow), QColor(Qt::green)});

    EXPECT_EQ(PosixPermissions(stored), kOwnerOnlyFile);
    EXPECT_EQ(PosixPermissions(Root()), kOwnerOnlyFolder);
    EXPECT_EQ(PosixPermissions(QDir(Root()).filePath(u"normal"_s)), kOwnerOnlyFolder);
    // Written in one step: no temporary file stays behind.
    EXPECT_EQ(QDir(QDir(Root()).filePath(u"normal"_s)).entryList(QDir::Files),
              QStringList{name + u".png"_s});
}

struct CachedCase {
    const char* name;
    qint64 mtimeShift;     // added to the file's own modification time
    QByteArray uriSuffix;  // appended to the file's own URI
    bool used;             // the cached picture is taken as it is
};

void PrintTo(const CachedCase& c, std::ostream* os) {
    *os << c.name;
}

class CachedThumbnailTest : public ThumbnailCacheTest,
                            public ::testing::WithParamInterface<CachedCase> {};

// A magenta picture stands in the cache for a file of four quarters.
TEST_P(CachedThumbnailTest, IsUsedOnlyWhenItsUriAndModificationTimeMatch) {
    const QString path = Write(u"a.png"_s, PngBytes(QuarterPicture(200, 100)));
    const ThumbnailCache cache(Root());
    ASSERT_TRUE(QDir().mkpath(QDir(Root()).filePath(u"normal"_s)));
    QImage prepared(128, 64, QImage::Format_RGB32);
    prepared.fill(Qt::magenta);
    prepared.setText(u"Thumb::URI"_s,
                     QString::fromUtf8(ThumbnailCache::FileUri(path) + GetParam().uriSuffix));
    prepared.setText(u"Thumb::MTime"_s, QString::number(MTime(path) + GetParam().mtimeShift));
    ASSERT_TRUE(prepared.save(cache.NormalPath(path), "PNG"));

    const QImage thumbnail = cache.Thumbnail(path);
    const QImage stored = ReadPng(cache.NormalPath(path));
    if (GetParam().used) {
        EXPECT_EQ(thumbnail.pixelColor(64, 32), QColor(Qt::magenta));
        return;
    }
    ExpectQuarters(thumbnail,
                   {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue), QColor(Qt::yellow)});
    // The stale one is replaced.
    EXPECT_EQ(stored.text(u"Thumb::MTime"_s), QString::number(MTime(path)));
    EXPECT_EQ(stored.text(u"Thumb::URI"_s).toUtf8(), ThumbnailCache::FileUri(path));
    EXPECT_NE(stored.pixelColor(10, 10), QColor(Qt::magenta));
}

INSTANTIATE_TEST_SUITE_P(Cases, CachedThumbnailTest,
                         ::testing::Values(CachedCase{"Matching", 0, {}, true},
                                           CachedCase{"StaleModificationTime", -100, {}, false},
                                           CachedCase{"AnotherFilesUri", 0, "x", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThumbnailCacheTest, AMatchingThumbnailIsUsedWithoutReadingTheFile) {
    const QString path = Write(u"a.jpg"_s, "no longer a picture");
    const ThumbnailCache cache(Root());
    ASSERT_TRUE(QDir().mkpath(QDir(Root()).filePath(u"normal"_s)));
    QImage prepared(100, 100, QImage::Format_RGB32);
    prepared.fill(Qt::magenta);
    prepared.setText(u"Thumb::URI"_s, QString::fromUtf8(ThumbnailCache::FileUri(path)));
    prepared.setText(u"Thumb::MTime"_s, QString::number(MTime(path)));
    ASSERT_TRUE(prepared.save(cache.NormalPath(path), "PNG"));
    EXPECT_EQ(cache.Thumbnail(path).pixelColor(50, 50), QColor(Qt::magenta));
}

TEST_F(ThumbnailCacheTest, AFileThatCantBeDecodedIsRecordedAndTriedAgainOnceItChanges) {
    const QString path = Write(u"broken.jpg"_s, "not a picture");
    const ThumbnailCache cache(Root());
    EXPECT_TRUE(cache.Thumbnail(path).isNull());
    const QImage failure = ReadPng(cache.FailPath(path));
    ASSERT_FALSE(failure.isNull());
    EXPECT_TRUE(cache.FailPath(path).startsWith(QDir(Root()).filePath(u"fail/imagoreel/"_s)));
    EXPECT_EQ(failure.text(u"Thumb::URI"_s).toUtf8(), ThumbnailCache::FileUri(path));
    EXPECT_EQ(failure.text(u"Thumb::MTime"_s), QString::number(MTime(path)));
    EXPECT_FALSE(QFile::exists(cache.NormalPath(path)));
    EXPECT_TRUE(cache.Thumbnail(path).isNull());

    ASSERT_TRUE(WriteBytes(path, JpegBytes(QuarterPicture(64, 64))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(10), QFile::FileModificationTime));
    file.close();
    const QImage thumbnail = cache.Thumbnail(path);
    EXPECT_EQ(thumbnail.size(), QSize(64, 64));  // never enlarged
    EXPECT_TRUE(QFile::exists(cache.NormalPath(path)));
}

TEST_F(ThumbnailCacheTest, ACacheThatCantBeWrittenStillGivesTheThumbnail) {
    const QString path = Write(u"a.png"_s, PngBytes(QuarterPicture(300, 150)));
    ASSERT_TRUE(WriteBytes(Root(), "a file where the cache folder should be"));
    const QImage thumbnail = ThumbnailCache(Root()).Thumbnail(path);
    EXPECT_EQ(thumbnail.size(), QSize(128, 64));
    EXPECT_TRUE(ThumbnailCache(Root()).Thumbnail(Write(u"gone"_s, {}) + u"x"_s).isNull());
}

// A picture of one colour with the keys that make it the cached thumbnail of
// the file at path, as PNG bytes.
QByteArray MatchingThumbnail(const QString& path, QColor colour) {
    QImage prepared(64, 64, QImage::Format_RGB32);
    prepared.fill(colour);
    prepared.setText(u"Thumb::URI"_s, QString::fromUtf8(ThumbnailCache::FileUri(path)));
    prepared.setText(u"Thumb::MTime"_s, QString::number(MTime(path)));
    return PngBytes(prepared);
}

// Every file below folder (links not followed) and its content.
std::map<QString, QByteArray> Contents(const QString& folder) {
    std::map<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        contents[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(folder)");
    }
    return contents;
}

// Where something of someone else's is planted in the cache: a link at a
// file's name or at a folder's, pointing into a folder of the user's that
// holds a file and matching thumbnails in magenta, also in a "normal"
// folder (so that reading through the link would show).
struct PlantCase {
    const char* name;
    // The image can be thumbnailed, so that a failure record read through a
    // link would show; otherwise a failure record is to be written.
    bool decodable;
    // Plants with the cache root, the image's thumbnail and failure record
    // paths, and the user's folder.
    std::function<bool(const QString& root, const QString& normal, const QString& fail,
                       const QString& victim)>
        plant;
};

void PrintTo(const PlantCase& c, std::ostream* os) {
    *os << c.name;
}

class PlantedInTheCache : public ThumbnailCacheTest,
                          public ::testing::WithParamInterface<PlantCase> {};

bool LinkFolder(const QString& target, const QString& link) {
    return QDir().mkpath(QFileInfo(link).path()) && QFile::link(target, link);
}

TEST_P(PlantedInTheCache, NothingOfTheUsersIsWrittenOrReadThroughIt) {
    const PlantCase& c = GetParam();
    const QString path = Write(
        u"a.png"_s, c.decodable ? PngBytes(QuarterPicture(200, 100)) : QByteArray("not a picture"));
    const ThumbnailCache cache(Root());
    const QString victim = QDir(files_.path()).filePath(u"mine"_s);
    ASSERT_TRUE(QDir().mkpath(victim));
    ASSERT_TRUE(WriteBytes(victim + u"/keep.txt"_s, "the user's own"));
    const QString hashName = QFileInfo(cache.NormalPath(path)).fileName();
    ASSERT_TRUE(QDir().mkpath(victim + u"/normal"_s));
    for (const QString& folder : {victim, victim + u"/normal"_s})
        ASSERT_TRUE(WriteBytes(folder + u'/' + hashName, MatchingThumbnail(path, Qt::magenta)));
    ASSERT_TRUE(c.plant(Root(), cache.NormalPath(path), cache.FailPath(path), victim));
    const auto before = Contents(victim);

    const QImage thumbnail = cache.Thumbnail(path);
    EXPECT_EQ(Contents(victim), before);
    if (!c.decodable) {
        EXPECT_TRUE(thumbnail.isNull());
        return;
    }
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_NE(thumbnail.pixelColor(thumbnail.width() / 4, thumbnail.height() / 4),
              QColor(Qt::magenta));
    // A link at the thumbnail's own name was replaced by the thumbnail.
    const QFileInfo stored(cache.NormalPath(path));
    if (stored.exists() && stored.isSymLink()) ADD_FAILURE() << "the link is still there";
}

INSTANTIATE_TEST_SUITE_P(
    Links, PlantedInTheCache,
    ::testing::Values(
        PlantCase{"LinkAtTheThumbnailsName", true,
                  [](const QString&, const QString& normal, const QString&, const QString& victim) {
                      return LinkFolder(victim + u"/keep.txt"_s, normal);
                  }},
        PlantCase{"LinkAtTheFailureRecordsName", false,
                  [](const QString&, const QString&, const QString& fail, const QString& victim) {
                      return LinkFolder(victim + u"/keep.txt"_s, fail);
                  }},
        PlantCase{"RootIsALink", true,
                  [](const QString& root, const QString&, const QString&, const QString& victim) {
                      return LinkFolder(victim, root);
                  }},
        PlantCase{"NormalFolderIsALink", true,
                  [](const QString&, const QString& normal, const QString&, const QString& victim) {
                      return LinkFolder(victim, QFileInfo(normal).path());
                  }},
        PlantCase{"FailFolderIsALink", false,
                  [](const QString& root, const QString&, const QString&, const QString& victim) {
                      return LinkFolder(victim, root + u"/fail"_s);
                  }},
        PlantCase{"OwnFailFolderIsALink", true,
                  [](const QString&, const QString&, const QString& fail, const QString& victim) {
                      return LinkFolder(victim, QFileInfo(fail).path());
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A cache folder that belongs to someone else (made so here by root, as the
// tests run in CI) is not ours to write into.
TEST_F(ThumbnailCacheTest, AFolderOfAnotherUserIsNotUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    const QString path = Write(u"a.png"_s, PngBytes(QuarterPicture(200, 100)));
    const ThumbnailCache cache(Root());
    const QString normal = QFileInfo(cache.NormalPath(path)).path();
    ASSERT_TRUE(QDir().mkpath(normal));
    ASSERT_TRUE(WriteBytes(cache.NormalPath(path), MatchingThumbnail(path, Qt::magenta)));
    ASSERT_EQ(::chown(QFile::encodeName(normal).constData(), 65534, 65534), 0);
    const QImage thumbnail = cache.Thumbnail(path);
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_NE(thumbnail.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_EQ(QDir(normal).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(cache.NormalPath(path)).fileName()});
}

// What is not a regular file of a sensible size in the cache is no cached
// thumbnail: a named pipe is not waited on, a huge file is not read, and a
// fresh thumbnail takes their place.
TEST_F(ThumbnailCacheTest, OnlyRegularFilesOfTheCacheAreRead) {
    const QString path = Write(u"a.png"_s, PngBytes(QuarterPicture(200, 100)));
    const ThumbnailCache cache(Root());
    const QString normal = cache.NormalPath(path);
    const QString broken = Write(u"b.png"_s, "not a picture");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(normal).path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cache.FailPath(broken)).path()));
    ASSERT_TRUE(MakeFifo(normal));
    ASSERT_TRUE(MakeFifo(cache.FailPath(broken)));
    QImage thumbnail;
    ASSERT_TRUE(ReturnsWithoutHanging([&] { thumbnail = cache.Thumbnail(path); },
                                      [&] { ReleaseFifoReaders(normal); }));
    EXPECT_EQ(thumbnail.size(), QSize(128, 64));
    EXPECT_EQ(ReadPng(normal).text(u"Thumb::URI"_s).toUtf8(), ThumbnailCache::FileUri(path));
    ASSERT_TRUE(ReturnsWithoutHanging([&] { thumbnail = cache.Thumbnail(broken); },
                                      [&] { ReleaseFifoReaders(cache.FailPath(broken)); }));

    // A sparse file far beyond any thumbnail, with the keys at its start.
    QFile huge(normal);
    ASSERT_TRUE(QFile::remove(normal) && huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.write(MatchingThumbnail(path, Qt::magenta)) > 0 &&
                huge.resize(qint64(1) << 32));
    huge.close();
    thumbnail = cache.Thumbnail(path);
    EXPECT_NE(thumbnail.pixelColor(10, 10), QColor(Qt::magenta));
    EXPECT_LT(QFileInfo(normal).size(), 1 << 20);
}

// A name that is not UTF-8 keeps its bytes in the URI, percent-encoded, so
// the thumbnail is the file's own and found again.
TEST_F(ThumbnailCacheTest, ANameThatIsNotUtf8GetsItsThumbnailUnderItsOwnUri) {
    const QByteArray folder = QFile::encodeName(files_.path());
    const FileNamedByBytes file(folder + "/b\xff.png", PngBytes(QuarterPicture(200, 100)));
    ASSERT_TRUE(file.IsWritten());
    // As the program gets it: from the folder's listing.
    const QString path = ListImageFilesInFolder(files_.path()).value(0);
    const ThumbnailCache cache(Root());
    EXPECT_EQ(ThumbnailCache::FileUri(path), "file://" + folder + "/b%FF.png");
    EXPECT_EQ(cache.Thumbnail(path).size(), QSize(128, 64));
    EXPECT_EQ(ReadPng(cache.NormalPath(path)).text(u"Thumb::URI"_s).toUtf8(),
              "file://" + folder + "/b%FF.png");
}

TEST(ThumbnailCacheRoot, IsTheXdgCacheHomeOrTheHomesCacheFolder) {
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/some/cache");
    EXPECT_EQ(ThumbnailCache::DefaultRoot(), u"/some/cache/thumbnails"_s);
    qputenv("XDG_CACHE_HOME", "  ");
    EXPECT_EQ(ThumbnailCache::DefaultRoot(), QDir::homePath() + u"/.cache/thumbnails"_s);
    qunsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(ThumbnailCache::DefaultRoot(), QDir::homePath() + u"/.cache/thumbnails"_s);
    if (!saved.isNull()) qputenv("XDG_CACHE_HOME", saved);
}

struct OrientationCase {
    int orientation;
    std::array<QColor, 4> shown;  // top left, top right, bottom left, bottom right
};

void PrintTo(const OrientationCase& c, std::ostream* os) {
    *os << "orientation " << c.orientation;
}

class UprightTest : public ThumbnailCacheTest,
                    public ::testing::WithParamInterface<OrientationCase> {};

// A picture of red, green, blue and yellow quarters stored 240 x 120 with each
// EXIF orientation, as a camera would.
TEST_P(UprightTest, ThumbnailsStandAsTheOrientationSays) {
    const int o = GetParam().orientation;
    const QString path =
        Write(u"o%1.jpg"_s.arg(o), WithExifOrientation(JpegBytes(QuarterPicture(240, 120)), o));
    const base::Result<ThumbnailPicture> result = MakeThumbnailPicture(path, 128);
    ASSERT_TRUE(result.Ok()) << result.Error().reason.toStdString();
    const ThumbnailPicture& made = *result;
    ASSERT_FALSE(made.picture.isNull());
    const bool turned = o >= 5;
    EXPECT_EQ(made.imageSize, turned ? QSize(120, 240) : QSize(240, 120));
    EXPECT_EQ(made.picture.size(), turned ? QSize(64, 128) : QSize(128, 64));
    ExpectQuarters(made.picture, GetParam().shown);
}

const QColor R(Qt::red), G(Qt::green), B(Qt::blue), Y(Qt::yellow);
INSTANTIATE_TEST_SUITE_P(
    Orientations, UprightTest,
    ::testing::Values(OrientationCase{1, {R, G, B, Y}}, OrientationCase{2, {G, R, Y, B}},
                      OrientationCase{3, {Y, B, G, R}}, OrientationCase{4, {B, Y, R, G}},
                      OrientationCase{5, {R, B, G, Y}}, OrientationCase{6, {B, R, Y, G}},
                      OrientationCase{7, {Y, G, B, R}}, OrientationCase{8, {G, Y, R, B}}));

}  // namespace
