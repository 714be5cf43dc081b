#include "convert/framestaging.h"

#include "support/imagefixtures.h"
#include "support/oddfiles.h"
#include "support/recordinghost.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <unistd.h>

#include <cstdio>

#include "imaging/imageprobe.h"

using namespace Qt::StringLiterals;
using namespace testsupport;

class FrameStagingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(Work())); }
    QString Source(const QString& name) const { return root_.path() + u"/src/"_s + name; }
    QString Work() const { return root_.path() + u"/work"_s; }
    QString Frame(int k) const { return Work() + u"/%1.jpg"_s.arg(k); }
    QString Add(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(root_.path() + u"/src"_s);
        EXPECT_TRUE(WriteBytes(Source(name), bytes));
        return AddPath(Source(name));
    }
    QString AddPath(const QString& path) {
        list_.Append({{path}, 1, 1});
        return path;
    }
    QStringList Frames() const {
        return QDir(Work()).entryList({u"*.jpg"_s}, QDir::Files, QDir::Name);
    }
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root_;
    ImageFileList list_;
    RecordingHost host_;
};

TEST_F(FrameStagingTest, StagesEveryFormatStretchedToTheFrameSize) {
    const QImage quarters = QuarterPicture(40, 30);
    QImage black(20, 20, QImage::Format_RGB32);
    black.fill(Qt::black);
    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QDir().mkpath(root_.path() + u"/src"_s);
    ASSERT_TRUE(WriteAnimatedGif(Source(u"anim.gif"_s), Qt::red, Qt::blue, 40, 30));
    ASSERT_TRUE(quarters.save(Source(u"q.bmp"_s), "BMP"));

    Add(u"PHOTO.JPG"_s, JpegBytes(quarters));                   // 0
    Add(u"black.png"_s, PngBytes(black));                       // 1
    Add(u"clear.png"_s, PngBytes(clear));                       // 2: white, not black
    AddPath(Source(u"anim.gif"_s));                             // 3: first frame
    Add(u"pages.tif"_s, MultiPageTiff({quarters, black}));      // 4: first page
    Add(u"icon.ico"_s, "whatever");                             // 5: skipped silently
    Add(u"picture.PNG"_s, PngBytes(quarters));                  // 6
    AddPath(Source(u"q.bmp"_s));                                // 7
    Add(u"photo.jpeg"_s, JpegBytes(QuarterPicture(100, 100)));  // 8

    const StagingResult staging = StageFrames(list_, {64, 48}, {}, Work(), host_);
    EXPECT_EQ(staging.status, StagingStatus::Done);
    EXPECT_EQ(staging.frames, 8);
    EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join(u'\n').toStdString();
    // The skipped entry leaves no gap: the encoder reads frames up to the
    // first missing number.
    EXPECT_EQ(Frames(), (QStringList{u"0.jpg"_s, u"1.jpg"_s, u"2.jpg"_s, u"3.jpg"_s, u"4.jpg"_s,
                                     u"5.jpg"_s, u"6.jpg"_s, u"7.jpg"_s, u"8.jpg"_s}));
    for (const int k : {0, 4, 5, 6, 7}) {
        const QImage frame(Frame(k));
        ASSERT_EQ(frame.size(), QSize(64, 48)) << k;
        EXPECT_TRUE(Near(QuarterColor(frame, 0, 0), Qt::red)) << k;
        EXPECT_TRUE(Near(QuarterColor(frame, 1, 0), Qt::green)) << k;
        EXPECT_TRUE(Near(QuarterColor(frame, 0, 1), Qt::blue)) << k;
        EXPECT_TRUE(Near(QuarterColor(frame, 1, 1), Qt::yellow)) << k;
    }
    EXPECT_TRUE(Near(QImage(Frame(1)).pixelColor(32, 24), Qt::black));
    EXPECT_TRUE(Near(QImage(Frame(2)).pixelColor(32, 24), Qt::white));
    EXPECT_TRUE(Near(QImage(Frame(3)).pixelColor(32, 24), Qt::red));
    EXPECT_EQ(ReadAll(Frame(8)), ReadAll(Frame(7)));
    EXPECT_TRUE(staging.lastFrameCopy.Ok());
}

// The copy of the last frame is best effort: when it can't be made, staging
// is still done with every frame, no box is shown, and the failure comes back
// naming the copy, for the caller to log.
TEST_F(FrameStagingTest, ALastFrameCopyThatFailsComesBackWithoutABox) {
    Add(u"a.jpg"_s, JpegBytes(QuarterPicture(40, 30)));
    Add(u"b.png"_s, PngBytes(QuarterPicture(40, 30)));
    ASSERT_TRUE(QDir().mkpath(Frame(2)));  // a folder where the copy would go
    const StagingResult staging = StageFrames(list_, {32, 24}, {}, Work(), host_);
    EXPECT_EQ(staging.status, StagingStatus::Done);
    EXPECT_EQ(staging.frames, 2);
    EXPECT_TRUE(host_.errors.isEmpty()) << host_.errors.join(u'\n').toStdString();
    ASSERT_FALSE(staging.lastFrameCopy.Ok());
    EXPECT_EQ(staging.lastFrameCopy.Error().item, Frame(2));
    EXPECT_FALSE(staging.lastFrameCopy.Error().reason.isEmpty());
}

// Fit and Fill, sampled and smooth, on a photo stored on its side (EXIF
// orientation 6) and a PNG, both upright portraits, in a landscape frame.
TEST_F(FrameStagingTest, PlacesUprightPicturesAsTheOptionsSay) {
    const QString photo =
        Add(u"turned.jpg"_s, WithExifOrientation(JpegBytes(QuarterPicture(360, 270)), 6));
    Add(u"portrait.png"_s, PngBytes(QuarterPicture(270, 360)));
    QImageReader reader(photo);
    reader.setAutoTransform(true);
    const QImage upright = reader.read();
    ASSERT_EQ(upright.size(), QSize(270, 360));
    const QList<QImage> expected{upright, QuarterPicture(270, 360)};

    for (const ImageFit fit : {ImageFit::Fit, ImageFit::Fill}) {
        for (const bool smooth : {false, true}) {
            const std::string label =
                std::string(fit == ImageFit::Fit ? "fit" : "fill") + (smooth ? " smooth" : "");
            ASSERT_EQ(StageFrames(list_, {192, 108}, {fit, smooth}, Work(), host_).frames, 2)
                << label;
            const PixelRect target = PlacePicture(270, 360, {192, 108}, fit).target;
            for (int k = 0; k < 2; ++k) {
                const QImage frame(Frame(k));
                ASSERT_EQ(frame.size(), QSize(192, 108));
                // The quarters of the target rectangle are the picture's
                // (Fill cuts the same amount off the top and the bottom).
                const QImage shown = frame.copy(target.x, target.y, target.width, target.height);
                for (int column = 0; column < 2; ++column) {
                    for (int row = 0; row < 2; ++row) {
                        EXPECT_TRUE(Near(QuarterColor(shown, column, row),
                                         QuarterColor(expected[k], column, row)))
                            << label << " frame " << k << " quarter " << column << "," << row;
                    }
                }
                const QColor side = frame.pixelColor(20, 54);
                EXPECT_EQ(Near(side, Qt::black), fit == ImageFit::Fit) << label << " frame " << k;
                EXPECT_EQ(Near(frame.pixelColor(171, 54), Qt::black), fit == ImageFit::Fit)
                    << label << " frame " << k;
            }
        }
    }
    EXPECT_TRUE(host_.errors.isEmpty());
}

TEST_F(FrameStagingTest, ThreeEntriesMakeFourFramesAndProgressCountsThem) {
    for (int i = 0; i < 3; ++i) Add(u"%1.png"_s.arg(i), PngBytes(QuarterPicture(10 + i, 10)));
    EXPECT_EQ(StageFrames(list_, {32, 24}, {}, Work(), host_).frames, 3);
    EXPECT_EQ(Frames(), (QStringList{u"0.jpg"_s, u"1.jpg"_s, u"2.jpg"_s, u"3.jpg"_s}));
    EXPECT_EQ(ReadAll(Frame(3)), ReadAll(Frame(2)));
    ASSERT_EQ(host_.progress.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(host_.progress[i].phase, ConversionPhase::Staging);
        EXPECT_EQ(host_.progress[i].done, i + 1);
        EXPECT_EQ(host_.progress[i].total, 3);
    }
}

TEST_F(FrameStagingTest, ReportsEachBadEntryInListOrderAndGoesOn) {
    const QByteArray jpeg = JpegBytes(QuarterPicture(64, 48));
    QStringList expected;
    // Repeated so that two workers finish out of order.
    for (int round = 0; round < 4; ++round) {
        const QString r = QString::number(round);
        Add(r + u"good.jpg"_s, jpeg);
        const QString deleted = Add(r + u"deleted.jpg"_s, jpeg);
        QFile::remove(deleted);
        const QString text = Add(r + u"text.jpg"_s, "this is no JPEG");
        const QString cut = Add(r + u"cut.jpg"_s, jpeg.left(jpeg.size() / 2));
        const QString huge = Add(r + u"huge.jpg"_s, WithDeclaredJpegSize(jpeg, 60000, 60000));
        Add(r + u"good.png"_s, PngBytes(QuarterPicture(8, 8)));
        const QString missing = AddPath(Source(r + u"missing.png"_s));
        const QString textGif = Add(r + u"text.gif"_s, "this is no GIF");
        const QString hugeBmp = Add(r + u"huge.bmp"_s, BmpDeclaringSize(16000, 16000));
        // In list order: what is gone is said to be gone, the rest is not valid.
        const QString gone =
            u" no longer exists: it was moved or deleted after it was added "
            u"to the list."_s;
        expected.append(deleted + gone);
        for (const QString& path : {text, cut, huge}) {
            expected.append(path + u" is NOT a valid JPEG file!"_s);
        }
        expected.append(missing + gone);
        for (const QString& path : {textGif, hugeBmp}) {
            expected.append(path + u" is NOT a valid image file!"_s);
        }
    }
    // Entries that became something other than a file after they were added:
    // refused without waiting for a writer or reading without end.
    const QString pipes[] = {Source(u"pipe.jpg"_s), Source(u"pipe.png"_s)};
    for (const QString& pipe : pipes) {
        ASSERT_TRUE(MakeFifo(AddPath(pipe)));
        expected.append(pipe + (pipe.endsWith(u"jpg"_s) ? u" is NOT a valid JPEG file!"_s
                                                        : u" is NOT a valid image file!"_s));
    }
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, AddPath(Source(u"zero.jpg"_s))));
    expected.append(Source(u"zero.jpg"_s) + u" is NOT a valid JPEG file!"_s);
    Add(u"last.jpg"_s, jpeg);

    StagingResult staging;
    ASSERT_TRUE(ReturnsWithoutHanging(
        [&] {
            staging = StageFrames(list_, {32, 24}, {}, Work(), host_, 2);
        },
        [&] {
            for (const QString& pipe : pipes) ReleaseFifoReaders(pipe);
        }));
    EXPECT_EQ(staging.status, StagingStatus::Done);
    EXPECT_EQ(host_.errors, expected);
    for (const QString& call : host_.calls) EXPECT_TRUE(call.startsWith(u"error ERROR|"_s));
    // The good entries are numbered 0 to 8 in list order, the copy is 9.
    ASSERT_EQ(staging.frames, 4 * 2 + 1);
    EXPECT_EQ(Frames().size(), staging.frames + 1);
    for (int k = 0; k <= staging.frames; ++k) EXPECT_TRUE(QFile::exists(Frame(k))) << k;
    EXPECT_EQ(QImage(Frame(0)).size(), QSize(32, 24));
    EXPECT_EQ(ReadAll(Frame(1)), ReadAll(Frame(3)));  // good.png of rounds 0 and 1
    EXPECT_EQ(ReadAll(Frame(9)), ReadAll(Frame(8)));
}

namespace {

// Everything written to standard error (file descriptor 2) while it lives.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { Stop(); }
    QByteArray Stop() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
        file_.seek(0);
        return file_.readAll();
    }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

}  // namespace

// A file cut short is refused when it is added and when it is staged, in
// every format, wherever the cut falls: never a frame with a blank or grey
// rest. What the libraries say about it stays out of the terminal.
TEST_F(FrameStagingTest, FilesCutShortAreRefusedAtAddingAndAtStaging) {
    const QImage picture = NoisePicture(64, 48);
    QImage bmpPicture = picture.convertToFormat(QImage::Format_RGB888);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(bmpPicture.save(&buffer, "BMP"));
    }
    const QString gifPath = root_.path() + u"/whole.gif"_s;
    ASSERT_TRUE(WriteGif(gifPath, picture));
    const struct {
        const char* extension;
        QByteArray bytes;
        qsizetype tail;  // the last cut leaves off this many bytes
    } formats[] = {
        {"jpg", JpegBytes(picture), 1},       {"png", PngBytes(picture), 1},
        {"tif", MultiPageTiff({picture}), 1}, {"bmp", bmp, 1},
        {"gif", ReadAll(gifPath), 2},  // the picture's last block; the trailer alone is no loss
    };
    StandardErrorCapture standardError;
    QStringList expected;
    for (const auto& f : formats) {
        const QString extension = QString::fromLatin1(f.extension);
        ASSERT_GT(f.bytes.size(), 1000) << f.extension;
        const QString whole = Add(u"whole."_s + extension, f.bytes);
        EXPECT_TRUE(ProbeImageSize(whole).Ok()) << f.extension;
        for (const qsizetype cut :
             {f.bytes.size() / 3, f.bytes.size() * 2 / 3, f.bytes.size() - f.tail}) {
            const QString path = Add(u"cut-%1."_s.arg(cut) + extension, f.bytes.left(cut));
            const base::Result<QSize> probe = ProbeImageSize(path);
            ASSERT_FALSE(probe.Ok()) << f.extension << " cut at " << cut;
            EXPECT_FALSE(probe.Error().reason.isEmpty());
            expected << path + (extension == u"jpg"_s ? u" is NOT a valid JPEG file!"_s
                                                      : u" is NOT a valid image file!"_s);
        }
    }
    // Frames only for the five whole files, and the copy of the last of them.
    EXPECT_EQ(StageFrames(list_, {32, 24}, {}, Work(), host_, 2).frames, 5);
    EXPECT_EQ(host_.errors, expected);
    EXPECT_EQ(Frames().size(), 6);
    EXPECT_EQ(standardError.Stop(), QByteArray());
}

TEST_F(FrameStagingTest, TheCopyFollowsTheLastStagedFrameAndNothingFollowsNone) {
    Add(u"a.png"_s, PngBytes(QuarterPicture(8, 8)));
    Add(u"b.png"_s, "broken");
    EXPECT_EQ(StageFrames(list_, {16, 16}, {}, Work(), host_).frames, 1);
    EXPECT_EQ(host_.errors, QStringList{Source(u"b.png"_s) + u" is NOT a valid image file!"_s});
    EXPECT_EQ(Frames(), (QStringList{u"0.jpg"_s, u"1.jpg"_s}));

    QDir(Work()).removeRecursively();
    QDir().mkpath(Work());
    ImageFileList broken;
    broken.Append({{Source(u"b.png"_s)}, 1, 1});
    EXPECT_EQ(StageFrames(broken, {16, 16}, {}, Work(), host_).frames, 0);
    EXPECT_TRUE(Frames().isEmpty());
}

TEST_F(FrameStagingTest, CancelStopsBetweenFrames) {
    for (int i = 0; i < 40; ++i) Add(u"%1.png"_s.arg(i), PngBytes(QuarterPicture(200, 150)));
    host_.cancelWhen = [&] { return host_.progress.size() >= 2; };
    EXPECT_EQ(StageFrames(list_, {640, 480}, {}, Work(), host_, 2).status,
              StagingStatus::Cancelled);
    EXPECT_EQ(host_.progress.size(), 2);
    // Only the frames already under way were finished; no extra last frame.
    EXPECT_LT(Frames().size(), 10);
    EXPECT_FALSE(QFile::exists(Frame(40)));
}
