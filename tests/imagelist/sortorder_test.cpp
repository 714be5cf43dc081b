// Putting the list in another order: by name as folders are listed, by when
// the photos were taken (their EXIF data, with sub-seconds and offsets), by
// modification time, backwards and shuffled.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <numeric>

#include "imagelist/datetaken.h"
#include "imagelist/sortorder.h"
#include "support/imagefixtures.h"
#include "support/oddfiles.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<int> Indices(std::initializer_list<int> list) {
    return std::vector<int>(list);
}

TEST(SortOrder, NamesInNaturalOrderThenFolders) {
    const QStringList paths = {u"/b/img10.jpg"_s, u"/a/img2.jpg"_s, u"/c/IMG1.png"_s,
                               u"/c/img2.jpg"_s, u"/a/img02b.jpg"_s};
    EXPECT_EQ(SortOrder(paths, SortKey::Name), Indices({2, 1, 3, 4, 0}));
}

TEST(SortOrder, ReverseAndShuffle) {
    QStringList paths;
    for (int i = 0; i < 20; ++i) paths << QStringLiteral("/p/%1.jpg").arg(i);
    EXPECT_EQ(SortOrder(paths.mid(0, 3), SortKey::Reverse), Indices({2, 1, 0}));

    const std::vector<int> shuffled = SortOrder(paths, SortKey::Shuffle, 7);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(20);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(sorted, all);                                      // every entry once
    EXPECT_EQ(SortOrder(paths, SortKey::Shuffle, 7), shuffled);  // repeatable
    EXPECT_NE(SortOrder(paths, SortKey::Shuffle, 8), shuffled);
    EXPECT_NE(shuffled, SortOrder(paths, SortKey::Name));
    EXPECT_TRUE(SortOrder({}, SortKey::Shuffle, 1).empty());
}

TEST(ExifDateTime, ReadsTheTimeWithItsSubSecondsAndOffset) {
    const QDateTime plain = ExifDateTime("2024:05:06 07:08:09");
    EXPECT_EQ(plain, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(ExifDateTime("2024:05:06 07:08:09", "5"),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 500)));
    EXPECT_EQ(ExifDateTime("2024:05:06 07:08:09", "0123"),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 12)));
    EXPECT_EQ(ExifDateTime("2024:12:31 23:59:59", "75"),
              QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 750)));
    EXPECT_EQ(ExifDateTime("2024:05:06 07:08:09", "", "-05:30").toUTC(),
              QDateTime(QDate(2024, 5, 6), QTime(12, 38, 9), Qt::UTC));
    EXPECT_EQ(ExifDateTime("2024:05:06 07:08:09", "", "+02:00").toUTC(),
              QDateTime(QDate(2024, 5, 6), QTime(5, 8, 9), Qt::UTC));
    // An offset that is no offset leaves the time local.
    EXPECT_EQ(ExifDateTime("2024:05:06 07:08:09", "", "02:00"), plain);
    for (const char* bad : {"", "    :  :     :  :  ", "2024-05-06 07:08:09", "2024:13:01 00:00:00",
                            "0000:00:00 00:00:00", "garbage"}) {
        EXPECT_FALSE(ExifDateTime(bad).isValid()) << bad;
    }
}

// A small JPEG that holds the given time of taking (none when dateTime is
// null).
QByteArray JpegTaken(const char* dateTime, const char* subSeconds = nullptr,
                     const char* offset = nullptr) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QByteArray jpeg = testsupport::JpegBytes(image);
    return dateTime ? testsupport::WithExifTimeTaken(jpeg, dateTime, subSeconds, offset) : jpeg;
}

class SortByTime : public ::testing::Test {
protected:
    // A file with the given content and modification time (seconds from now).
    QString File(const char* name, const QByteArray& bytes, int modifiedAgo) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(testsupport::WriteBytes(path, bytes));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-modifiedAgo),
                                     QFileDevice::FileModificationTime));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(SortByTime, TakenThenModifiedWithUnreadableFilesLast) {
    // Modified in the opposite order of taking, so that the two keys differ.
    const QStringList paths = {
        File("noon.jpg", JpegTaken("2023:07:01 12:00:00", nullptr, "+00:00"), 10),
        File("later sub-second.jpg", JpegTaken("2023:07:01 09:30:00", "25", "+02:00"), 20),
        File("sub-second.jpg", JpegTaken("2023:07:01 09:30:00", "2", "+02:00"), 30),
        File("no exif.jpg", JpegTaken(nullptr), 40),
        File("not a picture.png", "PNG? no", 50),
        dir.filePath(QStringLiteral("missing.jpg")),
    };
    EXPECT_TRUE(DateTaken(paths[0]).isValid());
    EXPECT_FALSE(DateTaken(paths[3]).isValid());
    EXPECT_FALSE(DateTaken(paths[4]).isValid());
    // 07:30:00.2 UTC, 07:30:00.25 UTC, then noon UTC; the file without a time
    // of taking by its modification time, which is far later than 2023.
    EXPECT_EQ(SortOrder(paths, SortKey::Taken), Indices({2, 1, 0, 4, 3, 5}));
    EXPECT_EQ(SortOrder(paths, SortKey::Modified), Indices({4, 3, 2, 1, 0, 5}));
}

// A named pipe in the list (a file replaced by one after it was added) is
// not opened, which would wait for a writer: it has no time of taking and
// sorts by its modification time, which is now.
TEST_F(SortByTime, ANamedPipeIsNotOpened) {
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    ASSERT_TRUE(testsupport::MakeFifo(pipe));
    const QStringList paths = {pipe, File("photo.jpg", JpegTaken("2023:07:01 12:00:00"), 10)};
    std::vector<int> order;
    ASSERT_TRUE(
        testsupport::ReturnsWithoutHanging([&] { order = SortOrder(paths, SortKey::Taken); },
                                           [&] { testsupport::ReleaseFifoReaders(pipe); }));
    EXPECT_EQ(order, Indices({1, 0}));
    EXPECT_FALSE(DateTaken(pipe).isValid());
}

}  // namespace
