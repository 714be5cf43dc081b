#pragma once

#include <QString>

namespace platform {

// Deletes a folder with everything in it, hidden entries included, as far as
// it can: entries that resist are left and the rest goes on. Nothing is ever
// reached through a symbolic link: a link at the folder's own name is removed
// as a link, and below it every folder is opened without following a link
// and emptied relative to the opened folder, so a link anywhere in the tree
// (even one put in place of a folder while the tree is deleted) is removed
// and what it points to never touched. A name that is neither a folder nor a
// link (a missing one, say) is left alone. The path is named without loss
// (see FileNameBytes).
void DeleteFolderTree(const QString& folder);

}  // namespace platform
