// The program entry: marks the running instance, derives the program's
// identity from its own executable, chooses the settings folder, shows the
// main window with the files it was started with until it closes.
#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <exception>

#include "about/identity.h"
#include "platform/instancelock.h"
#include "platform/memoryreuse.h"
#include "platform/standardpaths.h"
#include "platform/stopsignals.h"
#include "settings/settingsfolder.h"
#include "ui/mainwindow.h"
#include "ui/programicon.h"
#include "ui/startupfiles.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    platform::ReuseFreedFrameMemory();
    QApplication app(argc, argv);
    // Held until the process ends; other instances start all the same.
    const platform::InstanceLock instance(platform::RuntimeFolder(), u"ZELPRAM_Imagoreel"_s);
    QApplication::setApplicationName(u"Imagoreel"_s);
    ui::PresentToDesktop();

    MainWindowContext context;
    try {
        context.identity = about::InitAppIdentity(QCoreApplication::applicationFilePath());
        context.settingsFolder =
            ChooseSettingsFolder(platform::ProgramFolder(), platform::AppDataFolder(),
                                 context.identity.companyName, context.identity.productName);
        context.programPath = QCoreApplication::applicationFilePath();
        context.updateCheck = online::DefaultUpdateCheckSetup();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Imagoreel could not start: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    MainWindow form(std::move(context));
    // A logout, Ctrl+C in the terminal that started it, or a closed terminal
    // closes the windows as the user would: a conversion is cancelled, its
    // encoder ended and its unfinished video and working folder removed.
    platform::NotifyStopSignals(&app, [&form] { form.EndForStopSignal(); });
    form.show();
    // The files it was started with (a project double-clicked in the file
    // manager, images named on the command line), once the window is up.
    QTimer::singleShot(0, &form, [&form, files = QCoreApplication::arguments().mid(1)] {
        ui::OpenStartupFiles(*form.Project(), *form.ListPanel(), files);
    });
    return QApplication::exec();
}
