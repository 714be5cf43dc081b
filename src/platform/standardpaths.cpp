#include "platform/standardpaths.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace platform {

QString AppDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DesktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString ProgramFolder() {
    return QCoreApplication::applicationDirPath();
}

QString RuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

}  // namespace platform
