#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The names of everything directly inside a folder that is not a folder
// itself (a link counts as what it points to; a dangling link, a named pipe
// or a device counts too), hidden ones included, in no particular order.
// Names are taken without loss (see FileNameFromBytes), so a name that is not
// UTF-8 is listed like any other. Empty when the folder can't be read.
QStringList FileNamesInFolder(const QString& folder);

}  // namespace platform
