/*
 * Tests DeleteFolderTree inside a temporary folder. It removes a tree whose symbolic links point
 * into a sibling folder, and every file in that sibling must survive. A second test covers a path
 * that is itself a link, a plain file or nothing at all.
 */
#include "platform/deletefoldertree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// True only if the file opened and every byte was written, so ASSERTs on it also catch short
// writes.
bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class DeleteFolderTreeTest : public ::testing::Test {
protected:
    // Each test starts with an outside folder holding two files; OutsideIsWhole checks after
    // deletion that both are still there.
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Outside() + u"/sub"_s));
        ASSERT_TRUE(Write(Outside() + u"/keep.txt"_s, "keep"));
        ASSERT_TRUE(Write(Outside() + u"/sub/keep.txt"_s, "keep"));
    }
    QString Outside() const { return root_.path() + u"/outside"_s; }
    QString Tree() const { return root_.path() + u"/tree"_s; }
    bool OutsideIsWhole() const {
        return QFile::exists(Outside() + u"/keep.txt"_s) &&
               QFile::exists(Outside() + u"/sub/keep.txt"_s);
    }

    // Removed along with everything in it when the fixture is destroyed.
    QTemporaryDir root_;
};

// Links to the outside folder at the top and deep inside a hidden folder, a link to a file and a
// dangling link must all go as links with the tree, while their targets stay.
TEST_F(DeleteFolderTreeTest, RemovesEverythingButNeverWhatALinkPointsTo) {
    ASSERT_TRUE(QDir().mkpath(Tree() + u"/sub/.hiddendir"_s));
    ASSERT_TRUE(Write(Tree() + u"/sub/.hiddendir/f"_s, "x"));
    ASSERT_TRUE(Write(Tree() + u"/.hidden"_s, "x"));
    ASSERT_TRUE(QFile::link(Outside(), Tree() + u"/linkdir"_s));
    ASSERT_TRUE(QFile::link(Outside(), Tree() + u"/sub/.hiddendir/deeplink"_s));
    ASSERT_TRUE(QFile::link(Outside() + u"/keep.txt"_s, Tree() + u"/linkfile"_s));
    ASSERT_TRUE(QFile::link(u"nowhere"_s, Tree() + u"/dangling"_s));

    platform::DeleteFolderTree(Tree());
    EXPECT_FALSE(QFileInfo::exists(Tree()));
    EXPECT_TRUE(OutsideIsWhole());
}

// A link in the folder's own place is taken away as a link; a plain file or
// nothing there is left as it is.
TEST_F(DeleteFolderTreeTest, WhatIsNoFolderIsLeftUnlessItIsALink) {
    // A link where the folder would be is removed as a link, and the outside folder it points to
    // survives.
    ASSERT_TRUE(QFile::link(Outside(), Tree()));
    platform::DeleteFolderTree(Tree());
    EXPECT_FALSE(QFileInfo(Tree()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Tree()));
    EXPECT_TRUE(OutsideIsWhole());

    // Once the link is gone, a plain file put at the same path is left untouched.
    ASSERT_TRUE(Write(Tree(), "a file"));
    platform::DeleteFolderTree(Tree());
    EXPECT_TRUE(QFileInfo(Tree()).isFile());

    platform::DeleteFolderTree(root_.path() + u"/missing"_s);  // nothing to do, no harm
}

}  // namespace
