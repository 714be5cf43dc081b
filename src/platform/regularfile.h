#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace platform {

// How reading a whole file ended.
enum class FileReadStatus {
    Read,
    Failed,      // the system refused; reason says why
    NotRegular,  // a named pipe, a device, a socket or a folder; reason says which
    TooLarge,    // more bytes than allowed
};

struct FileRead {
    FileReadStatus status = FileReadStatus::Failed;
    QString reason;
};

// Reads the whole of a regular file of at most maxBytes into *data, the path
// named without loss (see FileNameBytes). The name is opened without
// blocking, so a named pipe can't hold the caller, and checked on the opened
// descriptor, so what is read is what was checked: anything but a regular
// file is refused without a byte being read. A symbolic link is followed.
FileRead ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray* data);

// The first count bytes of a regular file (all of a shorter one), opened and
// checked as ReadRegularFile does; for a look at what kind of file it is.
FileRead ReadRegularFileHead(const QString& path, qint64 count, QByteArray* data);

// Reads the regular file at path, opened and checked as ReadRegularFile does
// it, a piece of at most kFilePieceBytes at a time: each piece goes to take,
// until take answers false or the file ends. For readers that need only the
// head of a file, and for a check that a file can be read at all.
constexpr qint64 kFilePieceBytes = 8192;
FileRead ReadRegularFileInPieces(const QString& path,
                                 const std::function<bool(QByteArrayView piece)>& take);

// The same as ReadRegularFile for `name` inside the folder open as dirFd; openFlags are added
// to the open (O_NOFOLLOW, say).
FileRead ReadRegularFileAt(int dirFd, const QByteArray& name, int openFlags, qint64 maxBytes,
                           QByteArray* data);

}  // namespace platform
