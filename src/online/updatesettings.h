#pragma once

#include <QString>

namespace online {

// The per-user store of the update check: the native settings of the
// organization and application given, group "Settings". Every value is
// written as a string. Each call opens the store for itself, so an object can
// be handed from one thread to another.
class UpdateSettings {
public:
    UpdateSettings(QString organization, QString application);

    // The value `name` as text; empty when missing or unreadable.
    QString ReadText(const QString& name) const;
    // The value `name` read as a decimal number; `fallback` when missing,
    // unreadable or not a number that fits a 32-bit integer.
    int ReadInteger(const QString& name, int fallback) const;
    // Writes `value` as a string. False when the store could not be written.
    bool WriteText(const QString& name, const QString& value) const;

private:
    QString organization_;
    QString application_;
};

}  // namespace online
