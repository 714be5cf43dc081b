#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

// True when the data starts with the PNG signature.
bool IsPngData(QByteArrayView data);

// Decodes a whole PNG held in memory with libpng to 8-bit RGBA, within the
// decoding limits. A damaged or truncated file (the chunks after the pixels
// included) gives a null image and *reason; libpng's own messages are kept
// in the reason and never printed.
QImage DecodePng(QByteArrayView data, QString* reason);
