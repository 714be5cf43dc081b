#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// Small image files made by the tests themselves.
namespace testsupport {

// A picture of four coloured quarters: red top left, green top right, blue
// bottom left, yellow bottom right; shows any turn or mirror.
QImage QuarterPicture(int width, int height);

// Seeded noise over a gradient: compresses like a photo, so most of a JPEG
// of it is entropy-coded data.
QImage NoisePicture(int width, int height, quint32 seed = 1);

// The colour averaged over the central half of one quarter of an image
// (column 0 or 1, row 0 or 1).
QColor QuarterColor(const QImage& image, int column, int row);

// True when two colours differ by at most tolerance in each channel.
bool Near(QColor a, QColor b, int tolerance = 24);

// Encodes with Qt's own JPEG writer (independent of the code under test).
QByteArray JpegBytes(const QImage& image, int quality = 95);
QByteArray PngBytes(const QImage& image);

// A JPEG with an EXIF APP1 segment holding only the given orientation.
QByteArray WithExifOrientation(const QByteArray& jpeg, int orientation);
// The same with the orientation of the main image (IFD0) and of the
// thumbnail (IFD1); 0 leaves a directory without one.
QByteArray WithExifOrientations(const QByteArray& jpeg, int mainOrientation,
                                int thumbnailOrientation);
// A JPEG with an EXIF APP1 segment holding when the photo was taken: its
// DateTimeOriginal ("YYYY:MM:DD HH:MM:SS"), and SubSecTimeOriginal and
// OffsetTimeOriginal unless null.
QByteArray WithExifTimeTaken(const QByteArray& jpeg, const char* dateTime,
                             const char* subSeconds = nullptr, const char* offset = nullptr);
// A JPEG with one more marker segment (APPn, say) right after its start.
QByteArray WithSegment(const QByteArray& jpeg, int marker, const QByteArray& payload);

// Four-colour JPEGs as print and scanner programs write them, made with
// libjpeg: CMYK with Adobe's marker and inverted inks, plain CMYK without
// the marker, YCCK (always with the marker, inverted).
enum class CmykKind { AdobeCmyk, PlainCmyk, AdobeYcck };
QByteArray CmykJpegBytes(const QImage& picture, CmykKind kind);

// A YCbCr JPEG made with libjpeg whose luma is stored lumaColumns x lumaRows
// times as finely as each colour plane (2 x 2 is the usual 4:2:0), baseline
// or progressive.
QByteArray YcbcrJpegBytes(const QImage& picture, int lumaColumns, int lumaRows,
                          bool progressive = false);

// A JPEG whose frame header declares another size.
QByteArray WithDeclaredJpegSize(const QByteArray& jpeg, int width, int height);

// A BMP header declaring width x height 24-bit pixels with almost no data.
QByteArray BmpDeclaringSize(int width, int height);

// An uncompressed RGB TIFF with one page per image.
QByteArray MultiPageTiff(const QList<QImage>& pages);

// An animated GIF of two frames of the given colours, made with ffmpeg.
// False when ffmpeg failed.
bool WriteAnimatedGif(const QString& path, QColor first, QColor second, int width, int height);

// A GIF of one picture, made with ffmpeg (256 colours). False when ffmpeg
// failed.
bool WriteGif(const QString& path, const QImage& picture);

// Writes bytes to a file, replacing it; false on failure.
bool WriteBytes(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
