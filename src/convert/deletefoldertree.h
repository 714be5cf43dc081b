#pragma once

#include <QString>

// Deletes a folder with everything in it, hidden entries included, as far as
// it can: entries that resist are left and the rest goes on. A symbolic link
// is removed as a link; what it points to is never touched. A folder that
// can't be listed (a missing one, say) is left alone.
void DeleteFolderTree(const QString& folder);
