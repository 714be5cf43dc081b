#pragma once

#include <QString>

namespace platform {

// Whether a new file can be created in `folder`: creates a probe file of a
// unique name there ("chk-XXXXXX.tmp") and removes it again at once. Files
// already in the folder, a stale "chk.tmp" among them, are left alone.
bool IsFolderWritable(const QString& folder);

}  // namespace platform
