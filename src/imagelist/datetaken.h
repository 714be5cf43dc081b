#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// When a photo was taken by its EXIF data: DateTimeOriginal
// ("YYYY:MM:DD HH:MM:SS"), with SubSecTimeOriginal (digits of a second) and
// OffsetTimeOriginal ("+HH:MM") where they are present. Without an offset the
// time is taken as local time. Invalid when dateTime is not such a time.
QDateTime ExifDateTime(const QByteArray& dateTime, const QByteArray& subSeconds = {},
                       const QByteArray& offset = {});

// The time the picture in a JPEG file was taken (ExifDateTime of its EXIF
// data, read from the file's head only, at most 256 KB);
// invalid for other files, files without that data and files that can't be
// read.
QDateTime DateTaken(const QString& path);
