// The adding of images without a window: each kind of request hands its files
// over in list order, files that come while one is being taken wait behind it,
// and a cancel drops what was not taken yet.
#include "imagelist/imageadder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/imagefixtures.h"

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

class ImageAdderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QObject::connect(&adder_, &ImageAdder::Probed, &adder_,
                         [this](const ProbedFile& file) { taken_.append(file); });
    }

    QString Write(const QString& name, int width, bool broken = false) {
        const QString path = QDir(dir_.path()).filePath(name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        EXPECT_TRUE(
            WriteBytes(path, broken ? "not a picture" : PngBytes(QuarterPicture(width, 6))));
        return path;
    }
    void WaitForAdding() {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !adder_.IsAdding(); }, 120000));
    }
    QStringList TakenPaths() const {
        QStringList paths;
        for (const ProbedFile& file : taken_) paths.append(file.path);
        return paths;
    }

    QTemporaryDir dir_;
    ImageAdder adder_;
    QList<ProbedFile> taken_;
};

TEST_F(ImageAdderTest, EachKindOfRequestHandsOverItsFilesInOrder) {
    const QString b = Write(u"b.png"_s, 12);
    const QString a = Write(u"a.png"_s, 11);
    const QString broken = Write(u"c.png"_s, 0, true);
    const QString notes = Write(u"notes.txt"_s, 0, true);
    const QString folder = QFileInfo(Write(u"sub/d.png"_s, 14)).path();

    QSignalSpy adding(&adder_, &ImageAdder::AddingChanged);
    adder_.Queue(ImageAdder::Source::Folder, {dir_.path()});      // a, b, broken
    adder_.Queue(ImageAdder::Source::DroppedFiles, {folder, b});  // b
    adder_.Queue(ImageAdder::Source::Files, {notes, a});          // notes, a
    EXPECT_TRUE(adder_.IsAdding());
    WaitForAdding();

    EXPECT_EQ(TakenPaths(), (QStringList{a, b, broken, b, notes, a}));
    ASSERT_TRUE(taken_[0].probe.Ok());
    EXPECT_EQ(taken_[0].probe->width(), 11);
    ASSERT_TRUE(taken_[1].probe.Ok());
    EXPECT_EQ(taken_[1].probe->width(), 12);
    ASSERT_FALSE(taken_[2].probe.Ok());
    EXPECT_FALSE(taken_[2].probe.Error().reason.isEmpty());
    EXPECT_FALSE(taken_[4].probe.Ok());  // a file given by name is probed whatever its extension
    ASSERT_EQ(adding.size(), 2);
    EXPECT_TRUE(adding[0][0].toBool());
    EXPECT_FALSE(adding[1][0].toBool());
}

// The receiver of the first file runs an event loop of its own, as an error
// box does, until the worker has probed every file: no other file is taken
// meanwhile, and the rest follow in order afterwards.
TEST_F(ImageAdderTest, FilesThatComeWhileOneIsTakenWaitBehindIt) {
    QStringList paths;
    for (int i = 0; i < 20; ++i) paths.append(Write(u"%1.png"_s.arg(i, 2, 10, QChar(u'0')), 8 + i));
    int takenDuringTheBox = -1;
    QObject::connect(&adder_, &ImageAdder::Probed, &adder_, [&](const ProbedFile& file) {
        if (file.path != paths[0]) return;
        const qsizetype before = taken_.size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !adder_.Channel().IsBusy(); }, 120000));
        takenDuringTheBox = static_cast<int>(taken_.size() - before);
    });
    adder_.Queue(ImageAdder::Source::Files, paths);
    WaitForAdding();
    EXPECT_EQ(takenDuringTheBox, 0);
    EXPECT_EQ(TakenPaths(), paths);
}

TEST_F(ImageAdderTest, CancelDropsWhatWasNotTakenAndEndsTheAdding) {
    QStringList paths;
    for (int i = 0; i < 60; ++i) paths.append(Write(u"c%1.png"_s.arg(i), 64));
    adder_.Queue(ImageAdder::Source::Files, paths);
    adder_.Queue(ImageAdder::Source::Folder, {dir_.path()});
    adder_.Cancel();
    EXPECT_FALSE(adder_.IsAdding());
    EXPECT_TRUE(adder_.Channel().IsIdle());
    const qsizetype taken = taken_.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(taken_.size(), taken);

    // The adder takes new requests afterwards.
    adder_.Queue(ImageAdder::Source::Files, {paths[0]});
    WaitForAdding();
    EXPECT_EQ(TakenPaths().last(), paths[0]);
}

}  // namespace
