#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

#include "base/result.h"

// True when the data starts with the PNG signature.
bool IsPngData(QByteArrayView data);

// Decodes a whole PNG held in memory with libpng to 8-bit RGBA, within the
// decoding limits. A damaged or truncated file (the chunks after the pixels
// included) fails with the reason; libpng's own messages are kept in the
// reason and never printed.
base::Result<QImage> DecodePng(QByteArrayView data);
