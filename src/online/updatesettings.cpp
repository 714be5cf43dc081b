/*
 * Reads and writes update-check values as strings under "Settings/" in the per-user native
 * settings, opening a fresh QSettings on each call.
 */
#include "online/updatesettings.h"

#include <QSettings>

namespace online {

using namespace Qt::StringLiterals;

UpdateSettings::UpdateSettings(QString organization, QString application)
    : organization_(std::move(organization)), application_(std::move(application)) {}

QString UpdateSettings::ReadText(const QString& name) const {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organization_, application_);
    const QVariant value = settings.value(u"Settings/"_s + name);
    // A value stored with another type reads as empty rather than being converted.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

int UpdateSettings::ReadInteger(const QString& name, int fallback) const {
    bool ok = false;
    // Base 10 only: "12" gives 12, while "abc" or empty text gives the fallback.
    const int value = ReadText(name).toInt(&ok, 10);
    return ok ? value : fallback;
}

bool UpdateSettings::WriteText(const QString& name, const QString& value) const {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organization_, application_);
    settings.setValue(u"Settings/"_s + name, value);
    // Writing at once lets status report whether the value reached the store.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace online
