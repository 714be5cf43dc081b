/*
 * Builds a certificate authority and a server certificate signed by it, by running the openssl
 * program three times in one temporary folder, and hands out the three file paths. Each run works
 * in that folder, so the bare file names in the arguments land there and later runs find the
 * earlier files. An openssl failure or a run longer than a minute prints its output and aborts the
 * whole process.
 */
#include "support/testcertificates.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace testsupport {
namespace {

void RunOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Output is merged so the failure message shows what openssl printed on either stream.
    const bool done = openssl.waitForFinished(60000);
    if (!done || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        std::fprintf(stderr, "openssl %s failed:\n%s\n", qPrintable(arguments.join(u' ')),
                     openssl.readAll().constData());
        std::abort();
    }
}

TestCertificates Make(const QString& folder) {
    // Both keys are P-256 elliptic-curve keys written without a passphrase (-nodes), so the server
    // can load them as they are.
    const QStringList ecKey{
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    RunOpenssl(
        folder,
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                        QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=Imagoreel test CA"),
                        QStringLiteral("-addext"),
                        QStringLiteral("basicConstraints=critical,CA:TRUE"),
                        QStringLiteral("-addext"),
                        QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
    // A certificate request for the server's key, which the authority signs below instead of the
    // key signing itself.
    RunOpenssl(folder, QStringList{QStringLiteral("req")} + ecKey +
                           QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"),
                                       QStringLiteral("-out"), QStringLiteral("server.csr"),
                                       QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
    QFile extensions(QDir(folder).filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) std::abort();
    extensions.write(
        "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
        "basicConstraints=CA:FALSE\n"
        "extendedKeyUsage=serverAuth\n");
    extensions.close();
    RunOpenssl(
        folder,
        {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
         QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
         QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
         QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
         QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    const QDir dir(folder);
    return {dir.filePath(QStringLiteral("ca.pem")), dir.filePath(QStringLiteral("server.pem")),
            dir.filePath(QStringLiteral("server.key"))};
}

}  // namespace

const TestCertificates& SharedTestCertificates() {
    // Both are function statics: the first call makes them and later calls reuse them, and the
    // folder is removed only at process exit.
    static QTemporaryDir folder;
    static const TestCertificates certificates = Make(folder.path());
    return certificates;
}

}  // namespace testsupport
