#pragma once

#include "imagelist/imagefilelist.h"

#include <QString>
#include <QStringList>
#include <functional>

// Told about a file that could not be added, with the decoder's reason.
using AddFailureHandler = std::function<void(const QString& path, const QString& reason)>;

// The error box text for a file that could not be added: the path (with the
// system's separators), two carriage returns and the reason.
QString AddFailureText(const QString& path, const QString& reason);

// Adds files to the list: each is decoded to learn its size (several at once
// on a multi-core machine), the decodable ones are appended in the given
// order, and each failure is reported in that order. afterEach is called after
// every file, added or not. Both callbacks run on the calling thread.
//
// stopRequested, when given, is asked on the calling thread and on the
// workers, so it must be safe to call from any thread. Once it says yes, no
// further file is started, the files being decoded give up (a JPEG between
// rows of its decoding), nothing more is added or reported, and the call
// returns false; the files added so far stay, in order. True when every
// file was handled.
bool AddImageFiles(ImageFileList& list, const QStringList& paths,
                   const AddFailureHandler& onFailure, const std::function<void()>& afterEach = {},
                   const std::function<bool()>& stopRequested = {});

// Adds the supported image files directly inside a folder, in natural name
// order; a folder that can't be listed adds nothing and reports nothing.
// Stops as AddImageFiles does.
bool AddAllFilesInDir(ImageFileList& list, const QString& folder,
                      const AddFailureHandler& onFailure,
                      const std::function<void()>& afterEach = {},
                      const std::function<bool()>& stopRequested = {});
