#pragma once

#include <QString>

#include "settings/settingsstore.h"

// Chooses the folder that holds settings.ini, once at start: the program
// folder when a file can be created there (IsFolderWritable) and it is not
// one of the system's program folders (a package's, which root can write),
// else <appDataFolder>/<companyName>/<productName>, which is created on the
// way unless the home folder it lies in is missing (a failure shows only
// when the file is written). The result ends with a separator.
QString ChooseSettingsFolder(const QString& programFolder, const QString& appDataFolder,
                             const QString& companyName, const QString& productName);

// settings.ini in `settingsFolder`.
QString SettingsFilePath(const QString& settingsFolder);

// The settings as opened at start, and what the user must be told about
// them (empty when all went well).
struct SettingsAtStart {
    SettingsStore store;
    QString notice;
};

// Opens settings.ini in `settingsFolder` at start. The user's file is never
// deleted: one larger than SettingsStore::kMaxFileBytes is renamed aside
// unread, and one that can't be read is left as it is while the store starts
// empty and writes nothing in this run; either way the notice says so.
SettingsAtStart OpenSettingsAtStart(const QString& settingsFolder);
