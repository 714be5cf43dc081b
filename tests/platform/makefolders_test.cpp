// Folders are made as "mkdir -p" makes them, but no home folder appears where
// a system account has none (HOME=/nonexistent), even for root.
#include "platform/makefolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/scopedenv.h"

using namespace Qt::StringLiterals;

namespace {

TEST(MakeFolders, NothingIsMadeBelowAHomeFolderThatIsMissing) {
    QTemporaryDir root;
    const QString home = root.filePath(u"home"_s);
    const QString missingHome = root.filePath(u"nonexistent"_s);
    ASSERT_TRUE(QDir().mkpath(home));
    // Each case sets HOME and then asks for one folder. made is both the expected return value and
    // whether the folder exists afterwards.
    struct Case {
        const char* name;
        QString home;
        QString folder;
        bool made;
    } const cases[] = {
        {"below the home folder", home, home + u"/.local/share/ZELPRAM"_s, true},
        {"below a missing home folder", missingHome, missingHome + u"/.local/share/ZELPRAM"_s,
         false},
        {"the missing home folder itself", missingHome, missingHome, false},
        {"elsewhere, with the home folder missing", missingHome, root.filePath(u"data/ZELPRAM"_s),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScopedEnv env("HOME", QFile::encodeName(c.home));
        EXPECT_EQ(platform::MakeFolders(c.folder), c.made);
        EXPECT_EQ(QFileInfo(c.folder).isDir(), c.made);
    }
    // No case, not even the one asking for the missing home itself, may leave that folder created
    // as a side effect.
    EXPECT_FALSE(QFileInfo::exists(missingHome));
}

}  // namespace
