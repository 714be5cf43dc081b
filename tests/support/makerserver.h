#pragma once

#include <QByteArrayList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// The maker's server (tools/server) running as a program on 127.0.0.1, on
// any free HTTP and HTTPS ports, with SharedTestCertificates(), its update
// check settings and feedback log in a temporary folder. Ended on destruction.
class MakerServer {
public:
    explicit MakerServer(const QByteArray& checkSettings =
                             "version=2.7\nurl=https://example.invalid/download\nimportant=\n");
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    int HttpPort() const { return httpPort_; }
    int HttpsPort() const { return httpsPort_; }
    // "https://127.0.0.1:PORT/path" or "http://127.0.0.1:PORT/path".
    QString HttpsUrl(const QString& path) const;
    QString HttpUrl(const QString& path) const;
    // The lines of the feedback log written so far, without their line feeds.
    QByteArrayList FeedbackLines() const;

private:
    QTemporaryDir folder_;
    QProcess process_;
    int httpPort_ = 0;
    int httpsPort_ = 0;
};

}  // namespace testsupport
