#include "settings/settingsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/folderwritable.h"
#include "platform/makefolders.h"
#include "platform/standardpaths.h"

namespace {

QString WithSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// Renames the file to the first free "<name> (set aside).ini" or
// "<name> (set aside N).ini" beside it; the new path, or empty when that
// fails. A rename never replaces a file that exists.
QString SetAside(const QString& path) {
    const QFileInfo file(path);
    for (int n = 1; n <= 100; ++n) {
        const QString suffix =
            n == 1 ? QStringLiteral(" (set aside)") : QStringLiteral(" (set aside %1)").arg(n);
        const QString aside =
            file.dir().filePath(file.completeBaseName() + suffix + u'.' + file.suffix());
        if (QFileInfo::exists(aside)) continue;
        return QFile::rename(path, aside) ? aside : QString();
    }
    return {};
}

}  // namespace

QString ChooseSettingsFolder(const QString& programFolder, const QString& appDataFolder,
                             const QString& companyName, const QString& productName) {
    // A package's folder is no settings folder, even to root, who can write it.
    if (!platform::IsSystemProgramFolder(programFolder) &&
        platform::IsFolderWritable(programFolder))
        return WithSeparator(programFolder);
    const QString folder = QDir(QDir(appDataFolder).filePath(companyName)).filePath(productName);
    platform::MakeFolders(folder);
    return WithSeparator(folder);
}

QString SettingsFilePath(const QString& settingsFolder) {
    return QDir(settingsFolder).filePath(QStringLiteral("settings.ini"));
}

SettingsAtStart OpenSettingsAtStart(const QString& settingsFolder) {
    const QString path = SettingsFilePath(settingsFolder);
    // The file stays untouched for this run: the store starts empty and
    // writes nothing.
    const auto leftAsItIs = [&path](const SettingsError& e) {
        SettingsAtStart opened{
            SettingsStore(path),
            QStringLiteral("%1.\r\n\r\nThe settings start from their defaults. The file is "
                           "left as it is, and changes are not saved to it until the program "
                           "starts again.")
                .arg(QString::fromUtf8(e.what()))};
        opened.store.StopWriting();
        return opened;
    };
    try {
        return {SettingsStore::Open(path), {}};
    } catch (const SettingsTooLarge& e) {
        const QString aside = SetAside(path);
        if (aside.isEmpty()) return leftAsItIs(e);
        return {SettingsStore(path),
                QStringLiteral("%1, so it was not read. It is kept as %2, and the settings "
                               "start from their defaults.")
                    .arg(QString::fromUtf8(e.what()), QDir::toNativeSeparators(aside))};
    } catch (const SettingsError& e) {
        return leftAsItIs(e);
    }
}
