#pragma once

#include <QLoggingCategory>

namespace online {

// Where the network code writes what went wrong and is shown to nobody: the
// update check is silent by design, and the feedback window words every
// failure the same way.
Q_DECLARE_LOGGING_CATEGORY(lcOnline)

}  // namespace online
