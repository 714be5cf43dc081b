#pragma once

#include <QString>

// The extension of a path's file name: from its last "." after the last "/",
// dot included, with ASCII letters lower-cased; empty when there is none.
QString LowerCaseExtension(const QString& path);

// True for the extensions that folder scans and drops accept:
// .bmp .gif .png .tif .tiff .jpg .jpeg (any letter case).
bool IsSupportedImageFile(const QString& path);

// True for .jpg and .jpeg (any letter case): decoded with libjpeg.
bool HasJpegExtension(const QString& path);
