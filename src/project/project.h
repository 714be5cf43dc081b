#pragma once

#include <QString>
#include <QStringView>

#include "show/showentry.h"

namespace project {

// How a project file's name ends. A project keeps a Show: the images in order,
// each with its own duration, and the show's choices.
inline constexpr QStringView kSuffix = u".imagoreel";

// Whether a file name ends with kSuffix, in any letter case.
bool IsProjectFileName(const QString& path);

}  // namespace project
