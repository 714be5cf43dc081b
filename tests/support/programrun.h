#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

// What a program that ran to its end left: its exit status (-1 when it
// crashed or did not end within ten minutes) and its output, standard output
// and standard error merged.
struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end, in the given environment.
ProgramRun RunProgram(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

}  // namespace testsupport
