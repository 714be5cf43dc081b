/*
 * Checks StartsAsPicture on files in a temporary folder. They include real JPEG, PNG, BMP and TIFF
 * files, a JPEG under a .png name, garbage and empty files with picture names, and a JPEG named
 * .txt. There is also a missing path, a FIFO and a folder. Each call runs under
 * ReturnsWithoutHanging, with a way to release readers of the FIFO. Every file the check turns
 * away with a kind other than None, except the FIFO, must also fail in LoadShowPicture. This
 * confirms that the quick look never rejects a picture that would decode.
 */
#include "show/framesource.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "show/showpicture.h"
#include "support/imagefixtures.h"
#include "support/oddfiles.h"

using namespace Qt::StringLiterals;

namespace {

// A look at a file's first bytes tells the pictures a show can leave out
// before it decodes them: never one that decodes, and without waiting on
// anything that is not a regular file.
TEST(StartsAsPicture, TellsFilesThatCanNotBePicturesOfTheirKind) {
    QTemporaryDir dir;
    const QImage image = testsupport::NoisePicture(32, 24);
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteBytes(path, bytes));
        return path;
    };
    const auto saved = [&](const QString& name, const char* format) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    };
    const QByteArray jpeg = testsupport::JpegBytes(image);
    // The FIFO has a .jpg name so the name alone does not rule it out; only reading its contents
    // could, and that read must not block.
    ASSERT_TRUE(testsupport::MakeFifo(dir.filePath(u"pipe.jpg"_s)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder.png"_s));
    const struct {
        QString path;
        bool starts;
    } cases[] = {
        {write(u"photo.JPG"_s, jpeg), true},
        {saved(u"drawing.png"_s, "PNG"), true},
        {saved(u"drawing.bmp"_s, "BMP"), true},
        {saved(u"drawing.tif"_s, "TIFF"), true},
        {write(u"jpeg inside.png"_s, jpeg), true},  // Qt's readers go by content
        {write(u"garbage.jpg"_s, "no picture at all"), false},
        {write(u"garbage.gif"_s, "no picture at all"), false},
        {write(u"empty.jpg"_s, {}), false},
        {write(u"notes.txt"_s, jpeg), false},  // no picture by its name
        {dir.filePath(u"missing.jpg"_s), false},
        {dir.filePath(u"pipe.jpg"_s), false},
        {dir.filePath(u"folder.png"_s), false},
    };
    for (const auto& c : cases) {
        const FrameSourceKind kind = FrameSourceKindOf(c.path);
        // Starting at true means a call that hangs and never assigns still fails, because every
        // case that could block expects false.
        bool starts = true;
        EXPECT_TRUE(
            testsupport::ReturnsWithoutHanging([&] { starts = StartsAsPicture(c.path, kind); },
                                               [&] { testsupport::ReleaseFifoReaders(c.path); }))
            << c.path.toStdString();
        EXPECT_EQ(starts, c.starts) << c.path.toStdString();
        // The FIFO is skipped here because LoadShowPicture is not guarded against hanging.
        if (!starts && kind != FrameSourceKind::None && !c.path.endsWith(u"pipe.jpg"_s))
            EXPECT_FALSE(LoadShowPicture(c.path, {16, 9}, {}, Motion::None))
                << c.path.toStdString();
    }
}

}  // namespace
