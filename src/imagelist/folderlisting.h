#pragma once

#include <QString>
#include <QStringList>

// Natural name order: runs of digits compare by value, other characters
// without regard to letter case; names equal that way compare exactly.
bool NaturalNameLess(const QString& a, const QString& b);

// The files directly inside a folder (hidden ones too, no subfolders) whose
// extension IsSupportedImageFile accepts, in natural name order, as full
// paths: the folder with a "/" ensured at its end, then the name. Names that
// are not UTF-8 are kept as the system gives them (see
// platform::FileNameFromBytes). A folder that is missing or can't be read
// gives an empty list.
QStringList ListImageFilesInFolder(const QString& folder);
