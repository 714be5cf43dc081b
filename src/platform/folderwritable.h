#pragma once

#include <QString>

namespace platform {

// Whether a new file can be created in `folder`: tries to create "chk.tmp"
// there as a new file (failing when one exists already) and removes it again
// at once. A folder that already holds a "chk.tmp" counts as not writable.
bool IsFolderWritable(const QString& folder);

}  // namespace platform
