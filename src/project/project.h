#pragma once

#include <QString>
#include <QStringView>
#include <vector>

#include "convert/conversiontypes.h"

class ImageFileList;

namespace project {

// How a project file's name ends.
inline constexpr QStringView kSuffix = u".imagoreel";

// One image of a project, by its absolute path, with its own duration in
// milliseconds; 0: the show's image duration.
struct Entry {
    QString path;
    int durationMs = 0;
    bool operator==(const Entry&) const = default;
};

// The list's images in order, each with its own duration.
std::vector<Entry> EntriesOf(const ImageFileList& list);

// A show as a project keeps it: the images in order and the show's choices.
// A project holds no destination folder: choices.destinationFolder is never
// written and reads empty.
struct Project {
    std::vector<Entry> entries;
    ConversionSettings choices;
};

// Whether two sets of choices are the same as a project holds them, the
// destination folder aside.
bool SameChoices(const ConversionSettings& a, const ConversionSettings& b);

// Whether a file name ends with kSuffix, in any letter case.
bool IsProjectFileName(const QString& path);

}  // namespace project
