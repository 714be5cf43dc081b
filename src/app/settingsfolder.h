#pragma once

#include <QString>

#include "app/settingsstore.h"

// Chooses the folder that holds settings.ini, once at start: the program
// folder when a file can be created there (IsFolderWritable), else
// <appDataFolder>/<companyName>/<productName>, which is created on the way
// (a failure shows only when the file is written). The result ends with a
// separator.
QString ChooseSettingsFolder(const QString& programFolder, const QString& appDataFolder,
                             const QString& companyName, const QString& productName);

// settings.ini in `settingsFolder`.
QString SettingsFilePath(const QString& settingsFolder);

// Opens settings.ini in `settingsFolder` at start. A file that can't be read
// (one that isn't UTF-8 text, say) is deleted, silently, and the store starts
// empty; if even that fails the store starts empty and the error shows with
// the first write.
SettingsStore OpenSettingsAtStart(const QString& settingsFolder);
