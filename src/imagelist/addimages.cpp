/*
 * Adds images through RunOrdered: the first callback stores each path's probe, and the second,
 * called per index in path order, appends the size or reports the failure, then calls afterEach.
 * The third callback keeps the run going until a stop is requested; with no stopRequested given it
 * always keeps going.
 */
#include "imagelist/addimages.h"

#include <QDir>

#include "base/orderedwork.h"
#include "imagelist/folderlisting.h"
#include "imaging/imageprobe.h"

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

QString AddFailureText(const QString& path, const QString& reason) {
    return QDir::toNativeSeparators(path) + u"\r\r"_s + reason;
}

bool AddImageFiles(ImageFileList& list, const QStringList& paths,
                   const AddFailureHandler& onFailure, const std::function<void()>& afterEach,
                   const std::function<bool()>& stopRequested) {
    // One slot per path, so probes made out of order each land at their own index.
    std::vector<std::optional<base::Result<QSize>>> probes(paths.size());
    return RunOrdered(
        static_cast<int>(paths.size()), 0,
        [&](int i) { probes[i] = ProbeImageSize(paths[i], stopRequested); },
        [&](int i) {
            // Reads the probe stored for this index by the first callback.
            const base::Result<QSize>& probe = *probes[i];
            if (probe) {
                list.Append({{paths[i]}, probe->width(), probe->height()});
            } else if (onFailure) {
                onFailure(paths[i], probe.Error().reason);
            }
            if (afterEach) afterEach();
        },
        [&] { return !stopRequested || !stopRequested(); });
}

bool AddAllFilesInDir(ImageFileList& list, const QString& folder,
                      const AddFailureHandler& onFailure, const std::function<void()>& afterEach,
                      const std::function<bool()>& stopRequested) {
    return AddImageFiles(list, ListImageFilesInFolder(folder), onFailure, afterEach, stopRequested);
}
