#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// A file system of a test's own: a tmpfs mounted with `options` ("size=64k",
// "noexec"), for the faults that only a real full or noexec disk shows. The
// mount lives in a mount namespace of its own (root needs no more; anyone
// else is root in a user namespace of their own), in which the current test
// runs again, in a new process of this test program:
//
//     TEST(Saving, AFullDiskLeavesTheOldFile) {
//         const testsupport::OwnMount disk("size=64k");
//         if (!disk.IsHere()) return;  // the test ran on the disk, and passed or failed
//         ...the test, with its files below disk.Path()
//     }
//
// In the process that started it, the constructor waits for that run and
// fails the test with its output when it failed.
class OwnMount {
public:
    explicit OwnMount(const QByteArray& options);

    // Whether this process runs on the mount.
    bool IsHere() const { return !path_.isEmpty(); }
    // The mount's folder, where the test keeps its files.
    const QString& Path() const { return path_; }
    // Fills the file system up with one file, "filler", to its last byte.
    void Fill() const;

private:
    QString path_;
};

}  // namespace testsupport
