#pragma once

#include <QImage>
#include <QString>

// Decodes the first image of a file with Qt's image readers (PNG, GIF, BMP,
// TIFF and whatever else a plugin reads) within the decoding limits. A null
// image with *reason set when the file can't be read, is damaged or too large.
QImage DecodeWithQt(const QString& path, QString* reason);
