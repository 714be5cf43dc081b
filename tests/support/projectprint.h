#pragma once

// Lets GoogleTest print a show's entries readably in failure messages.
#include <ostream>

#include "show/showentry.h"

inline void PrintTo(const ShowEntry& entry, std::ostream* os) {
    *os << '{' << entry.path.toStdString() << ", " << entry.durationMs << '}';
}
