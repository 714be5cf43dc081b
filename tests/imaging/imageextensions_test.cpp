#include "imaging/imageextensions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(IsSupportedImageFile, AcceptsTheImageExtensionsInAnyCase) {
    struct Case {
        QString path;
        bool supported;
    };
    const Case cases[] = {
        {u"/p/a.bmp"_s, true},
        {u"/p/a.gif"_s, true},
        {u"/p/a.png"_s, true},
        {u"/p/a.tif"_s, true},
        {u"/p/a.tiff"_s, true},
        {u"/p/a.jpg"_s, true},
        {u"/p/a.jpeg"_s, true},
        {u"/p/PHOTO.JPG"_s, true},
        {u"/p/picture.PnG"_s, true},
        {u"/p/a.jpe"_s, false},
        {u"/p/a.webp"_s, false},
        {u"/p/a.ico"_s, false},
        {u"/p/noextension"_s, false},
        {u"/p/a.jpg.txt"_s, false},
        {u"/p/a.jpg/"_s, false},
        {u"/p.jpg/file"_s, false},
        {u"/p/a.JPG "_s, false},
        {u"/p/.png"_s, true},
        // Only ASCII letters are lower-cased: a dotted capital I is no "i".
        {u"/p/a.t\u0130f"_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSupportedImageFile(c.path), c.supported) << c.path.toStdString();
    }
}

TEST(LowerCaseExtension, TakesTheLastDotOfTheFileName) {
    EXPECT_EQ(LowerCaseExtension(u"/a.b/c.TAR.GZ"_s), u".gz"_s);
    EXPECT_EQ(LowerCaseExtension(u"/a.b/c"_s), QString());
    EXPECT_EQ(LowerCaseExtension(u"c."_s), u"."_s);
}
