#pragma once

#include <httplib.h>

#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTP or HTTPS server inside the test process on 127.0.0.1 (any free
// port), for answers the maker's server never gives: redirect chains, odd
// character sets, stalls, huge or compressed replies. HTTPS uses
// SharedTestCertificates(). Records every request that reaches a route.
class TestHttpServer {
public:
    enum class Scheme { Http, Https };

    struct Request {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;
        std::string Header(const std::string& name) const;
        bool HasHeader(const std::string& name) const;
    };

    explicit TestHttpServer(Scheme scheme);
    ~TestHttpServer();  // stops the server; stalled handlers are released first
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Routes; add them before Start(). The request is recorded before the handler runs.
    void Post(const std::string& pattern, httplib::Server::Handler handler);
    // A route answering every post with `status`, `contentType` and `body`.
    void Answer(const std::string& pattern, int status, const std::string& contentType,
                const std::string& body);
    // A route answering every post with `bytes` bytes "x" (as binary data,
    // which is sent as it comes; text would be gzipped in blocks), one at a
    // time, `pauseMs` apart, until the server stops or the client is gone.
    void Trickle(const std::string& pattern, std::size_t bytes, int pauseMs);

    void Start();
    int Port() const { return port_; }
    // "https://127.0.0.1:PORT" + path (or http).
    QString Url(const std::string& path) const;

    std::vector<Request> Requests() const;

    // For handlers that stall: waits `ms` or until the server stops.
    void Stall(int ms);

private:
    Scheme scheme_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopping_;
    std::atomic<bool> stopped_ = false;
    std::vector<Request> requests_;
};

// A TCP port on 127.0.0.1 held for the test's lifetime. Silent: connections
// are taken and never answered, so a TLS handshake never finishes. Refusing:
// the port is bound but not listening, so connections are refused.
class DeadPort {
public:
    enum class Kind { Silent, Refusing };
    explicit DeadPort(Kind kind);
    ~DeadPort();
    DeadPort(const DeadPort&) = delete;
    DeadPort& operator=(const DeadPort&) = delete;
    int Port() const { return port_; }
    QString Url(const QString& scheme, const QString& path) const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port_).arg(path);
    }

private:
    int socket_ = -1;
    int port_ = 0;
};

// `text` compressed in the gzip format.
std::string Gzip(const std::string& text);

}  // namespace testsupport
