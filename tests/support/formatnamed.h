#pragma once

#include <QString>

#include "show/choicenames.h"

namespace testsupport {

// The format named "MP4", "gif", …: for tables of cases by name.
inline VideoFormat FormatNamed(const char* name) {
    return FromFileWord<VideoFormat>(QString::fromLatin1(name)).value();
}

}  // namespace testsupport
