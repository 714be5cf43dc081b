/*
 * Resets the settings by deleting their file, then starting a detached new instance of the program
 * and quitting this one, in that order.
 */
#include "settings/settingsreset.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "settings/settingsstore.h"

void ResetSettingsAndRestart(SettingsStore& settings, const QString& program) {
    settings.DeleteFileAndStopWriting();
    QCoreApplication::processEvents();
    QProcess restart;
    restart.setProgram(program);
    if (!restart.startDetached())
        throw SettingsError(QStringLiteral("Cannot start %1 again: %2")
                                .arg(QDir::toNativeSeparators(program), restart.errorString()));
    QCoreApplication::quit();
}
