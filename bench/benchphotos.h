#pragma once

#include <QFileInfo>
#include <QStringList>
#include <cstdio>

#include "imagelist/addimages.h"
#include "imagelist/folderlisting.h"
#include "imagelist/imagefilelist.h"

// The photos that "imaging_bench generate" wrote, the first `count` in name order.
inline QStringList Photos(const QString& folder, int count) {
    QStringList files;
    for (const QString& f : ListImageFilesInFolder(folder))
        if (QFileInfo(f).fileName().startsWith(QLatin1String("photo")) && files.size() < count)
            files << f;
    return files;
}

// Adds `count` photos of the folder to the list; false, with the reason on
// standard error, when any is missing or can't be read.
inline bool LoadPhotos(const QString& folder, int count, ImageFileList& list) {
    AddImageFiles(list, Photos(folder, count), [](const QString& path, const QString& reason) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(reason));
    });
    if (list.Count() == count) return true;
    std::fprintf(stderr, "%d of %d photos found in %s\n", list.Count(), count, qPrintable(folder));
    return false;
}
