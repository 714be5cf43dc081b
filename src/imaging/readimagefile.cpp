/*
 * Reads an image file's bytes through the platform's regular-file reader and turns the read status
 * into a result. ReadImageFile reads the whole file within the decoding limits' file size, and
 * ReadImageFileHead reads only a leading count of bytes. Both pass the outcome to Judged, which
 * maps each failed status to a failure carrying the path.
 */
#include "imaging/readimagefile.h"

#include "imaging/decodelimits.h"
#include "platform/regularfile.h"

using namespace Qt::StringLiterals;

namespace {

// The bytes read, or why they could not be.
base::Result<QByteArray> Judged(const QString& path, const platform::FileRead& read,
                                QByteArray data) {
    const auto refused = [&path](QString reason) {
        return base::Failure{{}, std::move(reason), path};
    };
    switch (read.status) {
        case platform::FileReadStatus::Read:
            break;
        case platform::FileReadStatus::Failed:
            return refused(read.reason);
        case platform::FileReadStatus::NotRegular:
            return refused(u"Not a regular file (%1)"_s.arg(read.reason));
        case platform::FileReadStatus::TooLarge:
            return refused(u"The file is too large to be an image"_s);
    }
    // A Read status breaks out of the switch to here, so the bytes are handed back as they were
    // read.
    return data;
}

}  // namespace

base::Result<QByteArray> ReadImageFile(const QString& path) {
    QByteArray data;
    const platform::FileRead read =
        platform::ReadRegularFile(path, decodelimits::kMaxFileBytes, &data);
    return Judged(path, read, std::move(data));
}

base::Result<QByteArray> ReadImageFileHead(const QString& path, qint64 count) {
    QByteArray data;
    const platform::FileRead read = platform::ReadRegularFileHead(path, count, &data);
    return Judged(path, read, std::move(data));
}
