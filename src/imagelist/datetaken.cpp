#include "imagelist/datetaken.h"

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>
#include <QTimeZone>

#include "platform/regularfile.h"

namespace {

// The EXIF segment of a JPEG comes before the picture, within the first
// segments: no further than this is read.
constexpr qint64 kHeadBytes = 256 * 1024;

// An ASCII entry of the EXIF directory without its trailing NULs and blanks;
// empty when absent.
QByteArray AsciiEntry(ExifData* exif, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_EXIF], tag);
    if (!entry || entry->format != EXIF_FORMAT_ASCII || !entry->data) return {};
    QByteArray text(reinterpret_cast<const char*>(entry->data), qsizetype(entry->size));
    const qsizetype end = text.indexOf('\0');
    if (end >= 0) text.truncate(end);
    return text.trimmed();
}

}  // namespace

QDateTime ExifDateTime(const QByteArray& dateTime, const QByteArray& subSeconds,
                       const QByteArray& offset) {
    const QDateTime whole =
        QDateTime::fromString(QString::fromLatin1(dateTime), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!whole.isValid()) return {};
    // The leading digits of a second as milliseconds: "5" is 500 ms, "0123" 12 ms.
    int ms = 0;
    int scale = 100;
    for (const char c : subSeconds) {
        if (c < '0' || c > '9' || scale == 0) break;
        ms += (c - '0') * scale;
        scale /= 10;
    }
    QDateTime taken = whole.addMSecs(ms);
    const QString zone = QString::fromLatin1(offset);
    if (zone.size() == 6 && (zone[0] == u'+' || zone[0] == u'-') && zone[3] == u':') {
        bool hoursOk = false, minutesOk = false;
        const int hours = zone.mid(1, 2).toInt(&hoursOk);
        const int minutes = zone.mid(4, 2).toInt(&minutesOk);
        if (hoursOk && minutesOk && hours <= 14 && minutes < 60) {
            const int seconds = (hours * 60 + minutes) * 60 * (zone[0] == u'-' ? -1 : 1);
            taken.setTimeZone(QTimeZone(seconds));
        }
    }
    return taken;
}

QDateTime DateTaken(const QString& path) {
    ExifLoader* loader = exif_loader_new();
    if (!loader) return {};
    // A piece at a time, until the loader has the EXIF segment or knows there
    // is none: for a photo of megabytes only its first few kilobytes are read.
    // Only a regular file is read, opened without blocking: a named pipe in
    // the list can't hold the sorting.
    qint64 read = 0;
    platform::ReadRegularFileInPieces(path, [&](QByteArrayView piece) {
        read += piece.size();
        return exif_loader_write(loader,
                                 reinterpret_cast<unsigned char*>(const_cast<char*>(piece.data())),
                                 static_cast<unsigned int>(piece.size())) != 0 &&
               read < kHeadBytes;
    });
    ExifData* exif = exif_loader_get_data(loader);
    exif_loader_unref(loader);
    if (!exif) return {};
    const QDateTime taken = ExifDateTime(AsciiEntry(exif, EXIF_TAG_DATE_TIME_ORIGINAL),
                                         AsciiEntry(exif, EXIF_TAG_SUB_SEC_TIME_ORIGINAL),
                                         AsciiEntry(exif, EXIF_TAG_OFFSET_TIME_ORIGINAL));
    exif_data_unref(exif);
    return taken;
}
