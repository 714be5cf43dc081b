#pragma once

#include "convert/conversionhost.h"
#include "convert/conversiontypes.h"
#include "imagelist/imagefilelist.h"

#include <QString>

// Stages one JPEG frame per entry into workingFolder: entry k becomes "k.jpg"
// of exactly frameSize (baseline, quality 95), stretched; after the last entry
// a copy of its frame is added under the number of entries. .jpg/.jpeg entries
// are resized straight from the file (EXIF orientation applied); .png, .bmp,
// .gif, .tif and .tiff entries are decoded (first image), drawn over white at
// their own size, encoded at quality 90 and then resized like a JPEG; entries
// of any other extension get no frame and no message. An entry that fails gets
// an error box through the host ("<path> is NOT a valid JPEG file!" or
// "<path> is NOT a valid image file!", caption "ERROR") and no frame; later
// entries keep their numbers.
//
// Frames are made on `threads` worker threads (0: one per core); the host is
// only called from the calling thread, errors and progress in list order.
// Returns false when host.CancelRequested() said so; staging then stops
// without the extra last frame.
bool StageFrames(const ImageFileList& entries, FrameSize frameSize, const QString& workingFolder,
                 ConversionHost& host, int threads = 0);
