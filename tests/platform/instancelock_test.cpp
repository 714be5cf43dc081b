#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Whether another process could take the lock file exclusively right now,
// which is how an outside program tells that instances are running.
bool CanLockExclusively(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return locked;
}

TEST(InstanceLock, SecondInstanceStartsAndTheLockLastsUntilTheLastEnds) {
    QTemporaryDir dir;
    const QString lockFile = dir.filePath(u"ZELPRAM_Imagoreel.lock"_s);
    {
        platform::InstanceLock first(dir.path(), u"ZELPRAM_Imagoreel"_s);
        ASSERT_TRUE(first.IsHeld());
        EXPECT_TRUE(QFile::exists(lockFile));
        {
            platform::InstanceLock second(dir.path(), u"ZELPRAM_Imagoreel"_s);
            EXPECT_TRUE(second.IsHeld());
        }
        EXPECT_FALSE(CanLockExclusively(lockFile));
    }
    EXPECT_TRUE(CanLockExclusively(lockFile));
}

TEST(InstanceLock, StartsUnmarkedWhereNoLockCanBeHad) {
    QTemporaryDir dir;
    platform::InstanceLock inMissingFolder(dir.filePath(u"missing"_s), u"ZELPRAM_Imagoreel"_s);
    EXPECT_FALSE(inMissingFolder.IsHeld());

    // Someone holds the lock exclusively: the instance neither waits nor fails.
    const QString lockFile = dir.filePath(u"ZELPRAM_Imagoreel.lock"_s);
    const int fd =
        ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    platform::InstanceLock blocked(dir.path(), u"ZELPRAM_Imagoreel"_s);
    EXPECT_FALSE(blocked.IsHeld());
    ::close(fd);
}

}  // namespace
