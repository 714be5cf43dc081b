/*
 * Writes the given bytes to a side file named path plus ".bin", then has objcopy wrap that raw
 * input as an object file in the given format, renaming its .data section to sectionName. The side
 * file is removed only after objcopy exits with code 0.
 */
#include "platform/elffixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace testsupport {

void WriteElfWithSection(const QString& path, const QByteArray& bytes, const QString& sectionName,
                         const QString& format) {
    const QString input = path + QStringLiteral(".bin");
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QProcess objcopy;
    objcopy.setProcessChannelMode(QProcess::MergedChannels);
    objcopy.start(
        QStringLiteral(IMAGOREEL_OBJCOPY),
        {QStringLiteral("-I"), QStringLiteral("binary"), QStringLiteral("-O"), format,
         QStringLiteral("--rename-section"), QStringLiteral(".data=") + sectionName, input, path});
    // Allows up to 30 seconds. Because the channels are merged, a failure message carries
    // objcopy's own output.
    ASSERT_TRUE(objcopy.waitForFinished(30000)) << objcopy.errorString().toStdString();
    ASSERT_EQ(objcopy.exitCode(), 0) << objcopy.readAll().toStdString();
    QFile::remove(input);
}

}  // namespace testsupport
