/*
 * Starts a program, waits up to ten minutes, and returns its exit code and merged output.
 */
#include "support/programrun.h"

#include <QProcess>

namespace testsupport {

ProgramRun RunProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ProgramRun run;
    // On a timeout the run keeps exitCode -1 and empty output.
    if (!process.waitForFinished(600000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

}  // namespace testsupport
