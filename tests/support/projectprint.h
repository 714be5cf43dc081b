#pragma once

// Lets GoogleTest print a project's entries readably in failure messages.
#include <ostream>

#include "project/project.h"

namespace project {

inline void PrintTo(const Entry& entry, std::ostream* os) {
    *os << '{' << entry.path.toStdString() << ", " << entry.durationMs << '}';
}

}  // namespace project
