/*
 * Runs the server program for the object's lifetime. The constructor writes the given settings to
 * check.conf in a temporary folder and starts the program with port 0 for HTTP and HTTPS and the
 * shared test certificate and key. It then blocks until the program has printed both chosen ports,
 * which the URL builders use. FeedbackLines reads the log the program writes into the same folder,
 * and the destructor kills the program.
 */
#include "support/makerserver.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

#include "support/testcertificates.h"

namespace testsupport {
namespace {

// Aborts the whole test run on a failed or short write.
void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) std::abort();
}

}  // namespace

MakerServer::MakerServer(const QByteArray& checkSettings) {
    const TestCertificates& certificates = SharedTestCertificates();
    const QDir dir(folder_.path());
    WriteFile(dir.filePath(QStringLiteral("check.conf")), checkSettings);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(
        QStringLiteral(IMAGOREEL_SERVER_PROGRAM),
        {QStringLiteral("--config"), dir.filePath(QStringLiteral("check.conf")),
         QStringLiteral("--feedback-log"), dir.filePath(QStringLiteral("feedback.jsonl")),
         QStringLiteral("--http-port"), QStringLiteral("0"), QStringLiteral("--https-port"),
         QStringLiteral("0"), QStringLiteral("--cert"), certificates.certFile,
         QStringLiteral("--key"), certificates.keyFile});
    // Reads stdout lines until both ports are known. A line of exactly two words, "http N" or
    // "https N", sets a port; any other line is skipped. The run aborts if ten seconds pass
    // without new output.
    while (httpPort_ == 0 || httpsPort_ == 0) {
        if (!process_.canReadLine() && !process_.waitForReadyRead(10000)) {
            std::fprintf(stderr, "imagoreel-server did not report its ports\n");
            std::abort();
        }
        while (process_.canReadLine()) {
            const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
            if (words.size() != 2) continue;
            if (words[0] == "http") httpPort_ = words[1].toInt();
            if (words[0] == "https") httpsPort_ = words[1].toInt();
        }
    }
}

MakerServer::~MakerServer() {
    process_.kill();
    process_.waitForFinished(10000);
}

QString MakerServer::HttpsUrl(const QString& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(httpsPort_).arg(path);
}

QString MakerServer::HttpUrl(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(httpPort_).arg(path);
}

QByteArrayList MakerServer::FeedbackLines() const {
    QFile file(QDir(folder_.path()).filePath(QStringLiteral("feedback.jsonl")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArrayList lines = file.readAll().split('\n');
    // Drops the empty piece after the final line feed, so "a\nb\n" gives two lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace testsupport
