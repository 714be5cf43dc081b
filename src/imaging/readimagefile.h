#pragma once

#include <QByteArray>
#include <QString>

#include "base/result.h"

// Reads a whole image file within the size limit for image files. Only a
// regular file is read (a link to one is followed): a named pipe, a device or
// a folder is refused without waiting and without reading. A failure names
// the path and gives the reason.
base::Result<QByteArray> ReadImageFile(const QString& path);

// The first count bytes of an image file (all of a shorter one), read and
// refused as ReadImageFile reads and refuses, whatever the file's size: for a
// look at what kind of picture it starts as.
base::Result<QByteArray> ReadImageFileHead(const QString& path, qint64 count);
