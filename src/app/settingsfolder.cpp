/*
 * Picks and opens the settings location at start-up. The program folder is used when it is
 * writable; otherwise a company-and-product folder under app data. settings.ini is then opened
 * there, falling back first to deleting an unreadable file and then to an empty store.
 */
#include "app/settingsfolder.h"

#include <QDir>
#include <QFile>

#include "platform/folderwritable.h"

namespace {

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

QString ChooseSettingsFolder(const QString& programFolder, const QString& appDataFolder,
                             const QString& companyName, const QString& productName) {
    if (platform::IsFolderWritable(programFolder)) return WithSeparator(programFolder);
    const QString folder = QDir(QDir(appDataFolder).filePath(companyName)).filePath(productName);
    // The result of mkpath is ignored; a folder that couldn't be created shows only when the
    // settings are written.
    QDir().mkpath(folder);
    return WithSeparator(folder);
}

QString SettingsFilePath(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("settings.ini"));
}

SettingsStore OpenSettingsAtStart(const QString& settingsFolder) {
    const QString path = SettingsFilePath(settingsFolder);
    try {
        return SettingsStore::Open(path);
    } catch (const SettingsError&) {
        // One retry after removing the file. If the removal failed or the file still can't be
        // read, the store starts empty with the same path.
        QFile::remove(path);
    }
    try {
        return SettingsStore::Open(path);
    } catch (const SettingsError&) {
        return SettingsStore(path);
    }
}
