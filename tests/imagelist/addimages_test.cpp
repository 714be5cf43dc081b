#include "imagelist/addimages.h"

#include "imaging/decodelimits.h"
#include "support/imagefixtures.h"
#include "support/oddfiles.h"
#include "support/qtprint.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace testsupport;

TEST(AddImageFiles, AppendsDecodableFilesInOrderAndReportsFailuresInOrder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    // Many files so that several decode at once; every third one is broken.
    QStringList paths;
    QStringList broken;
    for (int i = 0; i < 30; ++i) {
        const QString path = d.filePath(u"%1.jpg"_s.arg(i));
        const QByteArray jpeg = JpegBytes(QuarterPicture(20 + i, 10 + i));
        ASSERT_TRUE(WriteBytes(path, i % 3 == 1 ? jpeg.left(jpeg.size() / 2) : jpeg));
        paths.append(path);
        if (i % 3 == 1) broken.append(path);
    }
    paths.append(paths[0]);  // the same file twice gives two entries

    ImageFileList list;
    QStringList failures;
    int calls = 0;
    AddImageFiles(
        list, paths,
        [&](const QString& path, const QString& reason) {
            EXPECT_FALSE(reason.isEmpty());
            failures.append(path);
        },
        [&] { ++calls; });

    EXPECT_EQ(calls, paths.size());
    EXPECT_EQ(failures, broken);
    ASSERT_EQ(list.Count(), 21);
    int entry = 0;
    for (int i = 0; i < 30; ++i) {
        if (i % 3 == 1) continue;
        EXPECT_EQ(list.At(entry).path, paths[i]);
        EXPECT_EQ(list.At(entry).width, 20 + i);
        EXPECT_EQ(list.At(entry).height, 10 + i);
        ++entry;
    }
    EXPECT_EQ(list.At(20).path, paths[0]);
}

TEST(AddAllFilesInDir, AddsTheFolderInNaturalOrderAndNothingForAMissingFolder) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(WriteBytes(d.filePath(u"img10.png"_s), PngBytes(QuarterPicture(10, 10))));
    ASSERT_TRUE(WriteBytes(d.filePath(u"img9.PNG"_s), PngBytes(QuarterPicture(9, 9))));
    ASSERT_TRUE(WriteBytes(d.filePath(u"notes.txt"_s), "text"));
    ASSERT_TRUE(WriteBytes(d.filePath(u"bad.gif"_s), "text"));

    ImageFileList list;
    QStringList messages;
    const auto onFailure = [&](const QString& path, const QString& reason) {
        messages.append(AddFailureText(path, reason));
    };
    AddAllFilesInDir(list, dir.path(), onFailure);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.At(0).path, dir.path() + u"/img9.PNG"_s);
    EXPECT_EQ(list.At(1).path, dir.path() + u"/img10.png"_s);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(dir.path() + u"/bad.gif\r\r"_s));

    AddAllFilesInDir(list, d.filePath(u"missing"_s), onFailure);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(messages.size(), 1);
}

// A refusal found where the file is read or decoded, two layers below the
// adding, reaches the error box text word for word: the path, two carriage
// returns, and the reason as the lowest layer gave it.
TEST(AddImageFiles, ARefusalFoundWhereTheFileIsReadIsTheReasonTheUserReads) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_TRUE(QDir().mkpath(d.filePath(u"folder.png"_s)));
    ASSERT_TRUE(MakeFifo(d.filePath(u"pipe.jpg"_s)));
    ASSERT_TRUE(WriteBytes(d.filePath(u"text.jpg"_s), "no picture"));
    ASSERT_TRUE(WriteBytes(d.filePath(u"text.bmp"_s), "no picture"));
    // Sparse: larger than the limit without taking the space.
    QFile huge(d.filePath(u"huge.png"_s));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(decodelimits::kMaxFileBytes + 1));
    huge.close();
    const struct {
        const char* name;
        QString reason;
    } cases[] = {
        {"missing.png", QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"folder.png", u"Not a regular file (a folder)"_s},
        {"pipe.jpg", u"Not a regular file (a named pipe)"_s},
        {"huge.png", u"The file is too large to be an image"_s},
        {"text.jpg", u"Not a JPEG file: starts with 0x6e 0x6f"_s},
        {"text.bmp", u"Unable to read image data"_s},
    };
    QStringList paths;
    QStringList expected;
    for (const auto& c : cases) {
        paths << d.filePath(QLatin1String(c.name));
        expected << paths.last() + u"\r\r"_s + c.reason;
    }
    ImageFileList list;
    QStringList shown;
    AddImageFiles(list, paths, [&](const QString& path, const QString& reason) {
        shown << AddFailureText(path, reason);
    });
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(shown.size(), expected.size());
    for (qsizetype i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], expected[i]);
}

struct StopCase {
    const char* name;
    // Whether to stop, asked with the number of files delivered so far and
    // the number of times the question was asked (from any thread).
    bool (*stopWhen)(int delivered, int asked);
};

void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class AddImageFilesStop : public ::testing::TestWithParam<StopCase> {};

// A stop while many files are probed: the call returns, the list holds the
// files delivered before the stop and in order, and nothing after it is
// added or reported; a file cut short by the stop is never blamed.
TEST_P(AddImageFilesStop, KeepsWhatWasAddedInOrderAndNothingAfter) {
    QTemporaryDir dir;
    const QByteArray jpeg = JpegBytes(NoisePicture(320, 240));
    QStringList paths;
    QStringList broken;
    for (int i = 0; i < 400; ++i) {
        paths.append(QDir(dir.path()).filePath(u"%1.jpg"_s.arg(i)));
        ASSERT_TRUE(WriteBytes(paths.last(), i % 7 == 3 ? "not a picture" : jpeg));
        if (i % 7 == 3) broken.append(paths.last());
    }
    std::atomic<int> delivered = 0;
    std::atomic<int> asked = 0;
    ImageFileList list;
    QStringList failures;
    const bool completed = AddImageFiles(
        list, paths, [&](const QString& path, const QString&) { failures.append(path); },
        [&] { ++delivered; }, [&] { return GetParam().stopWhen(delivered, ++asked); });

    EXPECT_FALSE(completed);
    const int n = delivered;
    EXPECT_LT(n, paths.size());
    QStringList expectedAdded;
    QStringList expectedFailures;
    for (int i = 0; i < n; ++i)
        (broken.contains(paths[i]) ? expectedFailures : expectedAdded) << paths[i];
    QStringList added;
    for (const ImageFileEntry& entry : list.Entries()) added << entry.path;
    EXPECT_EQ(added, expectedAdded);
    EXPECT_EQ(failures, expectedFailures);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddImageFilesStop,
    ::testing::Values(
        // Asked by the caller between deliveries.
        StopCase{"AfterTwentyDelivered", [](int delivered, int) { return delivered >= 20; }},
        // Asked mostly on the workers, while files are being decoded.
        StopCase{"WhileDecoding", [](int, int asked) { return asked >= 500; }}),
    [](const auto& info) { return std::string(info.param.name); });
