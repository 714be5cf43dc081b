#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// What decoding a file to learn its size found.
struct ImageProbe {
    bool ok = false;
    int width = 0;  // as shown: EXIF orientation applied
    int height = 0;
    QString reason;  // why the file was refused, when !ok
};

// Decodes a file to learn its pixel size; the pixels are not kept. Files
// named .jpg/.jpeg go through libjpeg (all the compressed data is decoded, at
// 1/8 scale, so damage anywhere is found), others through Qt's image readers
// (the first image of an animated GIF or a multi-page TIFF).
// stopRequested, when given, is asked before the file is read and, for a
// JPEG, again and again while it is decoded; once it says yes the probe
// gives up and refuses the file.
ImageProbe ProbeImageSize(const QString& path, const std::function<bool()>& stopRequested = {});

// Reads a whole image file within the size limit for image files; false with
// a reason when that fails. Only a regular file is read (a link to one is
// followed): a named pipe, a device or a folder is refused without waiting
// and without reading.
bool ReadImageFile(const QString& path, QByteArray* data, QString* reason);
