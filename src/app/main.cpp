// The program entry: marks the running instance, derives the program's
// identity from its own executable and opens the settings. The main window
// comes with a later change; until then start-up ends here.
#include <QApplication>
#include <QTextStream>
#include <exception>

#include "about/identity.h"
#include "app/settingsfolder.h"
#include "platform/instancelock.h"
#include "platform/standardpaths.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Held until the process ends; other instances start all the same.
    const platform::InstanceLock instance(platform::RuntimeFolder(), u"ZELPRAM_Imagoreel"_s);
    QApplication::setApplicationName(u"Imagoreel"_s);

    try {
        const about::AppIdentity& identity =
            about::InitAppIdentity(QCoreApplication::applicationFilePath());
        const QString settingsFolder =
            ChooseSettingsFolder(platform::ProgramFolder(), platform::AppDataFolder(),
                                 identity.companyName, identity.productName);
        const SettingsStore settings = OpenSettingsAtStart(settingsFolder);
        QTextStream(stdout) << identity.title << ' ' << identity.version
                            << ": started with the settings file " << settings.FilePath()
                            << "; the main window is not built yet.\n";
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Imagoreel could not start: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}
