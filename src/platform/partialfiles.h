#pragma once

#include <QString>

namespace platform {

// The files that a save of a user's file (ReplaceFile) writes before it
// renames them over the file: ".<name>.<random>.imagoreel-partial" beside it.

// A new name for a partial file of a save of name.
QString PartialFileName(const QString& name);

// Whether candidate names a partial file of a save of name.
bool IsPartialFileOf(const QString& candidate, const QString& name);

}  // namespace platform
