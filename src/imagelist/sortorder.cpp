/*
 * Computes a permutation for one sort key without touching the paths. Name compares file names
 * naturally, with folders breaking ties. Taken and Modified sort by a time read once per file
 * through FileTimes. Reverse and Shuffle ignore the files. The keys that compare entries use
 * stable sorts over indices, so entries they can't tell apart keep their order.
 */
#include "imagelist/sortorder.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>
#include <random>

#include "imagelist/datetaken.h"
#include "imagelist/folderlisting.h"

namespace {

// The files' times in milliseconds since the epoch, unreadable ones last.
std::vector<qint64> Times(const QStringList& paths, SortKey key, const FileTimes& times) {
    std::vector<qint64> result;
    result.reserve(paths.size());
    for (const QString& path : paths) {
        // Under Taken, a file with no readable taken time falls back to its modification time;
        // Modified never calls the taken reader.
        QDateTime time = key == SortKey::Taken ? times.taken(path) : QDateTime();
        if (!time.isValid()) time = times.modified(path);
        // An unreadable time becomes the largest qint64, so it sorts after every real one.
        result.push_back(time.isValid() ? time.toMSecsSinceEpoch()
                                        : std::numeric_limits<qint64>::max());
    }
    return result;
}

}  // namespace

FileTimes SystemFileTimes() {
    return {DateTaken, [](const QString& path) { return QFileInfo(path).lastModified(); }};
}

std::vector<int> SortOrder(const QStringList& paths, SortKey key, quint32 seed,
                           const FileTimes& times) {
    std::vector<int> order(paths.size());
    std::iota(order.begin(), order.end(), 0);
    switch (key) {
        case SortKey::Name: {
            std::vector<QString> names, folders;
            for (const QString& path : paths) {
                const QFileInfo file(path);
                names.push_back(file.fileName());
                folders.push_back(file.path());
            }
            // Names decide first, so x/2.jpg comes before a/10.jpg; a/1.jpg precedes b/1.jpg only
            // through the folder tie-break.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                if (NaturalNameLess(names[a], names[b])) return true;
                if (NaturalNameLess(names[b], names[a])) return false;
                return NaturalNameLess(folders[a], folders[b]);
            });
            break;
        }
        case SortKey::Taken:
        case SortKey::Modified: {
            const std::vector<qint64> when = Times(paths, key, times);
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return when[a] < when[b]; });
            break;
        }
        case SortKey::Reverse:
            std::reverse(order.begin(), order.end());
            break;
        case SortKey::Shuffle: {
            // std::mt19937 is the same on every platform; the shuffle is ours
            // (Fisher-Yates) because std::shuffle's use of it is not.
            std::mt19937 random(seed);
            // For three entries, place 2 swaps with a place drawn from 0..2, then place 1 with one
            // from 0..1; the first place needs no draw.
            for (std::size_t i = order.size(); i > 1; --i) {
                const std::size_t j = random() % i;
                std::swap(order[i - 1], order[j]);
            }
            break;
        }
    }
    return order;
}
