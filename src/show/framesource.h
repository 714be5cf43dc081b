#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "base/result.h"

// How an entry's file becomes a frame, chosen by its extension in any letter
// case: a JPEG is read as it is; a PNG, BMP, GIF or TIFF is decoded and goes
// through an intermediate JPEG; any other file gets no frame and no message.
enum class FrameSourceKind { Jpeg, OtherImage, None };

FrameSourceKind FrameSourceKindOf(const QString& path);

// The intermediate JPEG of a decoded picture: drawn over white at its own
// size, so transparent parts are white whatever came before it, and encoded
// at quality 90. Throws JpegError when it can't be encoded.
QByteArray IntermediateJpeg(const QImage& picture);

// The JPEG data an entry's frame is made from: a JPEG file's own bytes, or
// the intermediate JPEG of any other picture. Fails when the file can't be
// read or decoded (a failure naming the path); kind None is not a source.
base::Result<QByteArray> FrameSourceData(const QString& path, FrameSourceKind kind);

// Whether the entry's file is there, is a regular file and starts as a
// picture of its kind: a JPEG with its start-of-image marker, any other with
// PNG's signature or as one of the formats Qt's readers know by their first
// bytes. One small read, for a picture not decoded yet; a file that fails it
// fails to decode too (the other way round only decoding can tell). A file of
// kind None starts as no picture.
bool StartsAsPicture(const QString& path, FrameSourceKind kind);

// The error box text for an entry of the given kind that could not be made
// into a frame: "<path> is NOT a valid JPEG file!" or "<path> is NOT a valid
// image file!", or that it no longer exists when the file is gone.
QString FrameFailureText(const QString& path, FrameSourceKind kind);
