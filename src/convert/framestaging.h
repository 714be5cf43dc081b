#pragma once

#include "convert/conversionhost.h"
#include "convert/conversiontypes.h"
#include "imagelist/imagefilelist.h"
#include "show/frameplacement.h"

#include <QString>

#include "base/result.h"

// How staging ended.
enum class StagingStatus {
    Done,
    Cancelled,     // host.CancelRequested() said so
    FolderFailed,  // a frame could not be written; reported, staging stopped
};

struct StagingResult {
    StagingStatus status = StagingStatus::Done;
    int frames = 0;  // frames made, numbered 0 to frames - 1
    // The copy of the last frame under the next number; when it fails the
    // frames made are still whole, so staging goes on and only this says why.
    base::Result<void> lastFrameCopy;
};

// Stages one JPEG frame per entry into workingFolder, numbered over the
// entries that could be staged ("0.jpg", "1.jpg", … without gaps, so the
// encoder reads every one), each of exactly frameSize (baseline, quality 95),
// the picture placed and scaled as options say (by default stretched by
// nearest-neighbour sampling; see ResizeJpeg); after the last one a copy of it
// is added under the next number.
// .jpg/.jpeg entries are resized straight from the file (EXIF orientation
// applied); .png, .bmp, .gif, .tif and .tiff entries are decoded (first
// image), drawn over white at their own size, encoded at quality 90 and then
// resized like a JPEG; entries of any other extension get no frame and no
// message. An entry that fails gets an error box through the host ("<path> is
// NOT a valid JPEG file!" or "<path> is NOT a valid image file!", caption
// "ERROR"; "<path> no longer exists: ..." when the file is gone) and no frame.
//
// A frame that can't be written (a full or unwritable working folder) is not
// blamed on the image: one error box names the folder and the system's
// reason, and staging stops.
//
// Frames are made on `threads` worker threads (0: one per core); the host is
// only called from the calling thread, errors and progress in list order.
// When cancelled or stopped, the extra last frame is not made.
StagingResult StageFrames(const ImageFileList& entries, FrameSize frameSize,
                          const FrameOptions& options, const QString& workingFolder,
                          ConversionHost& host, int threads = 0);
