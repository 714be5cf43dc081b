#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "base/result.h"
#include "platform/regularfile.h"

namespace platform {

// A folder of the user's own, used through an open descriptor: it is opened
// without following a symbolic link at its name and only when the user
// running us owns it, and every file in it is read, written and copied
// relative to the opened folder. So a link planted at the folder's name or
// at a file's name is never followed, and a folder someone else owns is
// never used. Names are taken without loss (see FileNameBytes).
class PrivateFolder {
public:
    PrivateFolder() = default;
    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    // The folder at path, made private (0700) when it is missing and create
    // is set; the folders above it are made as usual and may be links. Fails
    // when path is a link, not a folder or not ours, with the system's reason
    // (that of EPERM for a folder of another user).
    static base::Result<PrivateFolder> Open(const QString& path, bool create);
    // The folder `name` inside this one, on the same terms.
    base::Result<PrivateFolder> Sub(const QString& name, bool create) const;

#ifdef _WIN32
    bool IsOpen() const {
        return !path_.isEmpty();
    }
#else
    bool IsOpen() const {
        return fd_ >= 0;
    }
#endif

    // The regular file `name` as ReadRegularFile reads it, except that a link
    // is refused.
    FileRead Read(const QString& name, qint64 maxBytes, QByteArray* data) const;

    // Makes data the content of `name`: written to a new private file (0600)
    // of a name no one else has, then renamed over `name`, so that a link in
    // its place is replaced, not followed, and no reader sees half a file.
    // A failure names `name`, with the system's reason.
    base::Result<void> Replace(const QString& name, QByteArrayView data) const;

    // Copies the file at source (a link there is followed) into the folder as
    // the new file `name`, with the source's permissions and write
    // permission for the owner: true when copied, false when there is nothing
    // (or a dangling link) at the source. Any other failure names `name`,
    // with the system's reason; a partial copy is removed.
    base::Result<bool> CopyIn(const QString& source, const QString& name) const;

private:
#ifdef _WIN32
    // Windows has no folder descriptors: the folder is named by its path,
    // checked when opened to be a real folder (not a link or junction).
    explicit PrivateFolder(QString path) : path_(std::move(path)) {}
    QString path_;
#else
    explicit PrivateFolder(int fd) : fd_(fd) {}
    static base::Result<PrivateFolder> OpenAt(int dirFd, const QByteArray& name, bool create,
                                              const QString& shownName);

    int fd_ = -1;
#endif
};

}  // namespace platform
