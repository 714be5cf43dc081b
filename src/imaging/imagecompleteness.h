#pragma once

#include <QByteArrayView>

// Whether the data of a BMP or GIF file goes on to the end of its (first)
// picture. Qt's readers show a file cut short as a picture with a blank or
// partly drawn rest; these tell that case apart. Data that is not of the
// format, or whose structure they don't know, counts as complete: the decoder
// then judges it.
bool IsTruncatedBmp(QByteArrayView data);
bool IsTruncatedGif(QByteArrayView data);
