#pragma once

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <vector>

enum class SortKey {
    Name,      // natural order of the file names, as folders are listed
    Taken,     // when the photo was taken; its modification time without that
    Modified,  // the files' modification times
    Reverse,   // the order as it is, backwards
    Shuffle,   // a random order, the same for the same seed and count
};

// How a sort learns a file's times; DateTaken and the file's modification
// time unless a caller (a test) gives others.
struct FileTimes {
    std::function<QDateTime(const QString& path)> taken;
    std::function<QDateTime(const QString& path)> modified;
};
FileTimes SystemFileTimes();

// The new order of the entries whose paths are given: order[i] is the index
// of the entry that goes to place i. Entries the key can't tell apart keep
// their order. Taken and Modified read every file (call off the user
// interface's thread); files whose time can't be read go last.
std::vector<int> SortOrder(const QStringList& paths, SortKey key, quint32 seed = 0,
                           const FileTimes& times = SystemFileTimes());
