// Thumbnails in the image list under the offscreen platform, with the shared
// cache in a throwaway $XDG_CACHE_HOME: made in the background and shown in
// place of the icons, taken from the cache as they are, and gone again at once
// when switched off.
#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "imagelist/thumbnailcache.h"
#include "support/imagefixtures.h"
#include "support/scopedenv.h"
#include "support/waitforidle.h"
#include "ui/imagelistmodel.h"
#include "ui/imagelistpanel.h"
#include "ui/imagelistview.h"

using namespace Qt::StringLiterals;
using namespace testsupport;

namespace {

class ListThumbnailsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(files_.isValid() && cacheHome_.isValid());
        cacheHomeSetting_.emplace("XDG_CACHE_HOME", cacheHome_.path().toUtf8());
        panel_ = std::make_unique<ImageListPanel>();
        panel_->resize(500, 400);
        panel_->show();
    }
    void TearDown() override {
        panel_.reset();
        cacheHomeSetting_.reset();
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(files_.path()).filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    void Add(const QStringList& paths) {
        panel_->AddFiles(paths);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !panel_->IsAdding(); }, 20000));
    }
    QVariant Decoration(int row) const {
        return panel_->Model()->data(panel_->Model()->index(row, 0), Qt::DecorationRole);
    }
    bool ShowsThumbnail(int row) const { return Decoration(row).typeId() == QMetaType::QPixmap; }
    int RowHeight() const { return panel_->ListView()->rowHeight(0); }

    QTemporaryDir files_;
    QTemporaryDir cacheHome_;
    std::optional<testsupport::ScopedEnv> cacheHomeSetting_;
    std::unique_ptr<ImageListPanel> panel_;
};

TEST_F(ListThumbnailsTest, ThumbnailsReplaceTheIconsAndOffBringsTheIconsBack) {
    const QStringList paths = {
        Write(u"wide.png"_s, PngBytes(QuarterPicture(200, 100))),
        Write(u"turned.jpg"_s, WithExifOrientation(JpegBytes(QuarterPicture(300, 200)), 6)),
        Write(u"spoilt.png"_s, PngBytes(QuarterPicture(50, 50))),
    };
    Add(paths);
    ASSERT_EQ(panel_->Entries().Count(), 3);
    const int textRow = RowHeight();
    // Spoilt after it was added: no thumbnail can be made of it.
    ASSERT_TRUE(WriteBytes(paths[2], "no longer a picture"));

    panel_->ShowThumbnails(true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return ShowsThumbnail(0) && ShowsThumbnail(1); }, 20000));
    const int side = ImageListView::kThumbnailSide;
    for (int row : {0, 1}) {
        const QPixmap pixmap = Decoration(row).value<QPixmap>();
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(side, side)) << row;
    }
    // The wide picture sits in the middle of its square; the thumbnail is the picture.
    const QImage wide = Decoration(0).value<QPixmap>().toImage();
    EXPECT_EQ(wide.pixelColor(side / 2, 2).alpha(), 0);
    EXPECT_TRUE(Near(wide.pixelColor(side / 4, side / 2 - 8), Qt::red));
    EXPECT_TRUE(Near(wide.pixelColor(3 * side / 4, side / 2 + 8), Qt::yellow));
    // Upright in the list too: the stored top-left (red) quarter is at the top right.
    const QImage turned = Decoration(1).value<QPixmap>().toImage();
    EXPECT_TRUE(Near(turned.pixelColor(side / 2 + 10, 10), Qt::red));
    // Once every thumbnail was tried, the spoilt file keeps its icon.
    ASSERT_TRUE(WaitForIdle(panel_->Thumbnails().Channel()));
    EXPECT_EQ(Decoration(2).typeId(), QMetaType::QIcon);
    EXPECT_GE(RowHeight(), side);
    EXPECT_EQ(panel_->ListView()->iconSize(), QSize(side, side));
    // Made once and kept in the desktop's cache.
    EXPECT_TRUE(QFile::exists(ThumbnailCache(ThumbnailCache::DefaultRoot()).NormalPath(paths[0])));
    EXPECT_TRUE(ThumbnailCache::DefaultRoot().startsWith(cacheHome_.path()));

    panel_->ShowThumbnails(false);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(Decoration(row).typeId(), QMetaType::QIcon) << row;
    EXPECT_EQ(RowHeight(), textRow);
    EXPECT_LT(panel_->ListView()->iconSize().height(), side);
}

// A picture in the cache, magenta on the left and cyan on the right, stands
// for a file of four quarters; the list shows it as it is, also for a file
// added while thumbnails are on, whatever form the PNG stores it in (a
// palette of two colours at one bit a pixel, as some programs write them).
TEST_F(ListThumbnailsTest, ACachedThumbnailIsShownWithoutRemakingIt) {
    const struct {
        const char* name;
        QImage::Format format;
    } cases[] = {{"rgb", QImage::Format_RGB32}, {"one-bit palette", QImage::Format_Mono}};
    int n = 0;
    for (const auto& c : cases) {
        const QString path = Write(u"photo%1.png"_s.arg(n++), PngBytes(QuarterPicture(120, 120)));
        const ThumbnailCache cache(ThumbnailCache::DefaultRoot());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(cache.NormalPath(path)).path()));
        QImage prepared(128, 128, QImage::Format_RGB32);
        prepared.fill(Qt::magenta);
        QPainter(&prepared).fillRect(64, 0, 64, 128, Qt::cyan);
        if (c.format != prepared.format())
            prepared = prepared.convertToFormat(c.format, {qRgb(255, 0, 255), qRgb(0, 255, 255)});
        prepared.setText(u"Thumb::URI"_s, QString::fromUtf8(ThumbnailCache::FileUri(path)));
        prepared.setText(
            u"Thumb::MTime"_s,
            QString::number(
                QFileInfo(path).fileTime(QFile::FileModificationTime).toSecsSinceEpoch()));
        ASSERT_TRUE(prepared.save(cache.NormalPath(path), "PNG"));

        panel_->ShowThumbnails(true);
        Add({path});
        const int row = panel_->Entries().Count() - 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsThumbnail(row); }, 20000)) << c.name;
        const QImage shown = Decoration(row).value<QPixmap>().toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() / 4, shown.height() / 2), QColor(Qt::magenta))
            << c.name;
        EXPECT_EQ(shown.pixelColor(shown.width() * 3 / 4, shown.height() / 2), QColor(Qt::cyan))
            << c.name;
    }
}

// Off right after on: the thumbnails under way are dropped, none shows up later.
TEST_F(ListThumbnailsTest, SwitchedOffWhileMakingNoThumbnailArrivesLater) {
    QStringList paths;
    for (int i = 0; i < 30; ++i)
        paths << Write(u"p%1.jpg"_s.arg(i), JpegBytes(NoisePicture(640, 480, i + 1)));
    Add(paths);
    panel_->ShowThumbnails(true);
    panel_->ShowThumbnails(false);
    // Once the cancelled work has ended, nothing of it is left to arrive.
    ASSERT_TRUE(WaitForIdle(panel_->Thumbnails().Channel()));
    for (int row = 0; row < paths.size(); ++row) ASSERT_FALSE(ShowsThumbnail(row)) << row;

    // On again: every one comes, also after the list was emptied and filled anew.
    panel_->ShowThumbnails(true);
    panel_->DeleteAll();
    Add(paths.mid(0, 3));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return ShowsThumbnail(0) && ShowsThumbnail(1) && ShowsThumbnail(2); }, 20000));
}

}  // namespace
