#include "platform/filenames.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Names as the system may hold them: UTF-8 of one to four bytes a
// character, and byte sequences that are not UTF-8 at all.
TEST(FileNames, EveryNameComesBackAsTheSameBytes) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"ascii", "photo 1.jpg", true},
        {"two-byte", "caf\xc3\xa9.jpg", true},
        {"three-byte", "\xe2\x82\xac.png", true},
        {"four-byte", "\xf0\x9f\x98\x80.png", true},
        {"latin-1 byte", "b\xff.jpg", false},
        {"cut-short sequence", "a\xc3", false},
        {"lone continuation", "\x80x", false},
        {"overlong slash", "\xc0\xaf", false},
        {"encoded surrogate", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"bad byte after a four-byte character", "\xf0\x9f\x98\x80\x80", false},
    };
    for (const auto& c : cases) {
        const QString name = platform::FileNameFromBytes(c.bytes);
        EXPECT_EQ(platform::FileNameBytes(name), c.bytes) << c.name;
        if (c.utf8) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.name;
#ifndef _WIN32
            // Windows names files in UTF-16 and Qt's 8-bit file names there are
            // in the ANSI code page; elsewhere they are UTF-8 and agree.
            EXPECT_EQ(name, QFile::decodeName(c.bytes)) << c.name;
#endif
        } else {
            EXPECT_NE(platform::FileNameFromBytes(QFile::encodeName(name)), name)
                << c.name << ": Qt's own conversion would keep it";
        }
    }
}

}  // namespace
