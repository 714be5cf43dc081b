#pragma once

#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

// Sends the per-user native settings of this process into a temporary folder
// for the object's lifetime, so a test never reads or writes the user's own.
class ScratchSettings {
public:
    ScratchSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    const QString& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_ = dir_.path();
};

}  // namespace testsupport
