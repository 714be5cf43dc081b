#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Names that are not regular files or not UTF-8, and a guard for calls that
// could hang on them.
namespace testsupport {

// Makes a named pipe at path; false on failure.
bool MakeFifo(const QString& path);

// Opens the pipe at path for writing and closes it again, so that a reader
// blocked on it sees its end.
void ReleaseFifoReaders(const QString& path);

// A new file whose path is given as the system's bytes, so that it may hold
// bytes that are not UTF-8 (which Qt can't name, nor QTemporaryDir remove),
// written when made and removed with the object.
class FileNamedByBytes {
public:
    FileNamedByBytes(QByteArray path, const QByteArray& bytes);
    ~FileNamedByBytes();
    FileNamedByBytes(const FileNamedByBytes&) = delete;
    FileNamedByBytes& operator=(const FileNamedByBytes&) = delete;

    bool IsWritten() const { return written_; }

private:
    QByteArray path_;
    bool written_ = false;
};

// Runs call on a thread of its own and waits for it for a minute, which only
// a hang reaches. True when it returned in time; otherwise unblock() is
// called, so that the thread can end and the test with it, and false is
// returned.
bool ReturnsWithoutHanging(const std::function<void()>& call, const std::function<void()>& unblock);

}  // namespace testsupport
