// imagoreel-server: the maker's web server for Imagoreel's update check and
// feedback, over HTTP and HTTPS. Also the server the tests talk to.
//
//   imagoreel-server --config check.conf --feedback-log feedback.jsonl
//                    [--bind 127.0.0.1] [--http-port N]
//                    [--https-port N --cert cert.pem --key key.pem]
//
// Port 0 takes any free port. Each listening port is printed on stdout as
// "http PORT" or "https PORT" once it accepts connections.
#include <httplib.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "checkreply.h"
#include "feedbacklog.h"
#include "formfields.h"

namespace {

// httplib refuses any body over 262144 bytes before a route runs.
constexpr size_t kMaxPostBytes = 256 * 1024;

// Because Reply returns void, a route can exit early with "return Reply(...)".
void Reply(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text, "text/plain; charset=utf-8");
}

void AddRoutes(httplib::Server& http, const QString& configPath, server::FeedbackLog& log) {
    http.set_payload_max_length(kMaxPostBytes);
    // configPath is captured by value, and the settings file is reread on each check post, so an
    // edit to it changes the very next reply without a restart.
    http.Post("/php/check2.php", [configPath](const httplib::Request& req, httplib::Response& res) {
        const server::FormFields fields = server::DecodeFormBody(req.body);
        if (server::FieldValue(fields, QStringLiteral("cmd")) != QStringLiteral("check"))
            return Reply(res, 400, "ERROR");
        const std::optional<server::CheckSettings> settings = server::ReadCheckSettings(configPath);
        // A settings file that is missing or unreadable gives 500 rather than a reply with empty
        // fields.
        if (!settings) return Reply(res, 500, "ERROR");
        Reply(res, 200, server::CheckReply(*settings, fields));
    });
    // The log lives in main until every listening thread has been joined. Both servers share it,
    // so its mutex also serializes writes coming from HTTP and HTTPS together.
    http.Post("/php/feedback.php", [&log](const httplib::Request& req, httplib::Response& res) {
        const server::FormFields fields = server::DecodeFormBody(req.body);
        // A post is logged only when cmd is "feedback" and the feedback field is not empty; any
        // other post gets 400. Other fields, such as an email, are stored just as they were
        // posted.
        if (server::FieldValue(fields, QStringLiteral("cmd")) != QStringLiteral("feedback") ||
            server::FieldValue(fields, QStringLiteral("feedback")).isEmpty())
            return Reply(res, 400, "ERROR");
        // A failed write gives 500, so the sender learns that the feedback was not stored.
        if (!log.Append(fields)) return Reply(res, 500, "ERROR");
        Reply(res, 200, "OK");
    });
}

// Binds `http` to `port` (0: any free port) and prints the port taken.
bool Bind(httplib::Server& http, const std::string& address, int port, const char* scheme) {
    // bind_to_port only reports success, so here it is mapped to the requested port or to -1. A
    // test of bound <= 0 therefore catches a failure from either call.
    const int bound =
        port == 0 ? http.bind_to_any_port(address) : (http.bind_to_port(address, port) ? port : -1);
    if (bound <= 0) {
        std::fprintf(stderr, "imagoreel-server: cannot listen on %s port %d\n", address.c_str(),
                     port);
        return false;
    }
    // The line is flushed at once because stdout to a pipe is block-buffered, and a reader waiting
    // for the port would otherwise get nothing until exit.
    std::printf("%s %d\n", scheme, bound);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The maker's web server for Imagoreel."));
    parser.addHelpOption();
    const QCommandLineOption config(
        QStringLiteral("config"),
        QStringLiteral("Update check settings (version, url, important)."), QStringLiteral("file"));
    const QCommandLineOption feedbackLog(
        QStringLiteral("feedback-log"),
        QStringLiteral("File that collects the feedback, one JSON line each."),
        QStringLiteral("file"));
    const QCommandLineOption bind(QStringLiteral("bind"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption httpPort(QStringLiteral("http-port"),
                                      QStringLiteral("Plain HTTP port (0: any free port)."),
                                      QStringLiteral("port"));
    const QCommandLineOption httpsPort(QStringLiteral("https-port"),
                                       QStringLiteral("HTTPS port (0: any free port)."),
                                       QStringLiteral("port"));
    const QCommandLineOption cert(QStringLiteral("cert"),
                                  QStringLiteral("Certificate chain (PEM) for HTTPS."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"),
                                 QStringLiteral("Private key (PEM) for HTTPS."),
                                 QStringLiteral("file"));
    parser.addOptions({config, feedbackLog, bind, httpPort, httpsPort, cert, key});
    parser.process(app);

    // A run needs both file paths and at least one port, and HTTPS also needs both cert and key.
    // Exit code 2 marks a usage error, while 1 below marks a start-up failure.
    if (!parser.isSet(config) || !parser.isSet(feedbackLog) ||
        (!parser.isSet(httpPort) && !parser.isSet(httpsPort)) ||
        (parser.isSet(httpsPort) && (!parser.isSet(cert) || !parser.isSet(key)))) {
        std::fprintf(stderr,
                     "imagoreel-server: needs --config, --feedback-log and --http-port and/or "
                     "--https-port with --cert and --key (see --help)\n");
        return 2;
    }

    const std::string address = parser.value(bind).toStdString();
    server::FeedbackLog log(parser.value(feedbackLog));
    std::vector<std::unique_ptr<httplib::Server>> servers;
    if (parser.isSet(httpsPort)) {
        // The certificate and key are loaded when the server is constructed, and if they can't be
        // used the run stops before any port is bound.
        auto https =
            std::make_unique<httplib::SSLServer>(QFile::encodeName(parser.value(cert)).constData(),
                                                 QFile::encodeName(parser.value(key)).constData());
        if (!https->is_valid()) {
            std::fprintf(stderr, "imagoreel-server: cannot use the certificate or the key\n");
            return 1;
        }
        AddRoutes(*https, parser.value(config), log);
        // toInt gives 0 for text that isn't a number, and Bind then takes any free port.
        if (!Bind(*https, address, parser.value(httpsPort).toInt(), "https")) return 1;
        servers.push_back(std::move(https));
    }
    // HTTPS is set up first, so when both ports are asked for, "https PORT" is printed before
    // "http PORT".
    if (parser.isSet(httpPort)) {
        auto http = std::make_unique<httplib::Server>();
        AddRoutes(*http, parser.value(config), log);
        if (!Bind(*http, address, parser.value(httpPort).toInt(), "http")) return 1;
        servers.push_back(std::move(http));
    }

    std::vector<std::thread> threads;
    // Each server blocks in listen_after_bind on its own thread. The lambda captures a reference
    // into servers, which stays valid because the vector is no longer changed after this point.
    for (auto& s : servers) threads.emplace_back([&s] { s->listen_after_bind(); });
    // main returns only after every server has stopped listening, so log and servers outlive the
    // threads that use them.
    for (auto& t : threads) t.join();
    return 0;
}
