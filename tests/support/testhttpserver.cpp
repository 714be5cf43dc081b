/*
 * Runs a cpp-httplib server on a loopback port in a thread of its own, and records each request
 * that reaches a route under a mutex. Routes must be added before Start, which binds the port,
 * starts the listening thread and waits until it runs. The destructor sets stopped_ and wakes
 * every Stall before stopping the server, so waiting handlers return and the thread can be joined.
 * DeadPort and Gzip are small helpers beside it.
 */
#include "support/testhttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <QFile>
#include <chrono>
#include <cstdlib>

#include "support/testcertificates.h"

namespace testsupport {
namespace {

// Opens a TCP socket bound to 127.0.0.1 on a free port; returns it and the port.
std::pair<int, int> BoundLoopbackSocket() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) std::abort();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in the zeroed address lets the kernel pick a free port; getsockname then reads back
    // which one.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    return {s, ntohs(address.sin_port)};
}

}  // namespace

std::string TestHttpServer::Request::Header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

bool TestHttpServer::Request::HasHeader(const std::string& name) const {
    return headers.find(name) != headers.end();
}

TestHttpServer::TestHttpServer(Scheme scheme) : scheme_(scheme) {
    if (scheme == Scheme::Https) {
        const TestCertificates& certificates = SharedTestCertificates();
        server_ = std::make_unique<httplib::SSLServer>(
            QFile::encodeName(certificates.certFile).constData(),
            QFile::encodeName(certificates.keyFile).constData());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    if (!server_->is_valid()) std::abort();
}

TestHttpServer::~TestHttpServer() {
    {
        // stopped_ is set under the mutex that Stall waits with, so a Stall that has just checked
        // the flag cannot miss the wake-up.
        const std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

void TestHttpServer::Post(const std::string& pattern, httplib::Server::Handler handler) {
    server_->Post(pattern, [this, handler](const httplib::Request& req, httplib::Response& res) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Method, path, headers and body are stored as the route's own record, so Requests can
            // return them after the handler ends.
            requests_.push_back({req.method, req.path, req.headers, req.body});
        }
        handler(req, res);
    });
}

void TestHttpServer::Answer(const std::string& pattern, int status, const std::string& contentType,
                            const std::string& body) {
    Post(pattern, [status, contentType, body](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, contentType.c_str());
    });
}

void TestHttpServer::Trickle(const std::string& pattern, std::size_t bytes, int pauseMs) {
    Post(pattern, [this, bytes, pauseMs](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [this, bytes, pauseMs](std::size_t offset, httplib::DataSink& sink) {
                // offset counts the bytes sent so far; once it reaches `bytes`, the stream is
                // ended.
                if (offset >= bytes) {
                    sink.done();
                    return true;
                }
                Stall(pauseMs);
                // Returning false ends the reply, which happens when the server stops or the write
                // to the client fails.
                return !stopped_ && sink.write("x", 1);
            });
    });
}

void TestHttpServer::Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) std::abort();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

QString TestHttpServer::Url(const std::string& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(scheme_ == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port_)
        .arg(QString::fromStdString(path));
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void TestHttpServer::Stall(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate ends the wait early once stopped_ is set and ignores spurious wake-ups.
    stopping_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopped_.load(); });
}

DeadPort::DeadPort(Kind kind) {
    std::tie(socket_, port_) = BoundLoopbackSocket();
    // A Silent port listens, so the kernel accepts connections that nobody reads; a Refusing port
    // is only bound, so connections to it are refused.
    if (kind == Kind::Silent && ::listen(socket_, 16) != 0) std::abort();
}

DeadPort::~DeadPort() {
    ::close(socket_);
}

std::string Gzip(const std::string& text) {
    z_stream stream{};
    // Window bits 15 + 16 make zlib write a gzip header and trailer instead of a zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        std::abort();
    // The buffer is larger than deflateBound for this input, so a single Z_FINISH call can finish
    // the stream; if it does not, the process aborts.
    std::string out(deflateBound(&stream, text.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace testsupport
