// The one file that talks to libcurl.
#include "online/formpost.h"

#include <curl/curl.h>

#include <QFile>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "online/formencoding.h"
#include "online/replydecoding.h"

namespace online {
namespace {

using Clock = std::chrono::steady_clock;

// Also handed to libcurl as the largest size a reply may announce; WriteBody holds the bytes
// actually received to it as well.
constexpr qsizetype kMaxReplyBytes = 1024 * 1024;
// Used only for posts over TLS; plain posts follow no redirects.
constexpr long kMaxRedirects = 5;
// How long one wait on the sockets may last before the reply time-out is
// looked at again.
constexpr int kPollSliceMs = 50;

// A failure carrying only a message, its two other parts left default.
base::Failure Failed(QString message) {
    return {std::move(message), {}, {}};
}

const QString kNotStarted = QStringLiteral("The network library could not start.");

// The static makes curl_global_init run once, on the first call, and keeps its result, so a failed
// start is not tried again.
bool CurlStarted() {
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    return init == CURLE_OK;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks see of one transfer.
struct Transfer {
    // The reply body as received, never more than kMaxReplyBytes.
    QByteArray body;
    bool tooLarge = false;
    // Set once the connection is up and the request about to go out; from then
    // on the gap since the last data sent or received is the reply wait.
    bool requestSent = false;
    // Moved forward by every callback that sees data go in or out; Run measures the reply wait
    // from it.
    Clock::time_point lastActivity = Clock::now();
    // The last counts Progress saw, so a call in which nothing moved is not taken for activity.
    curl_off_t uploaded = 0;
    curl_off_t downloaded = 0;
    // Points at the caller's options, which outlive the transfer; an empty function never stops
    // it.
    const std::function<bool()>* keepGoing = nullptr;
    bool stopped = false;
    bool pastDeadline = false;  // the post as a whole took too long
};

// Whether the caller wants the post to go on; records when not.
bool KeepGoing(Transfer& t) {
    // Once stopped, the function is not asked again, so one "no" holds for the rest of the post.
    if (!t.stopped && *t.keepGoing && !(*t.keepGoing)()) t.stopped = true;
    return !t.stopped;
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    t->lastActivity = Clock::now();
    // Refuses a piece that would pass the limit: with 1,048,000 bytes kept, 1,000 more would make
    // 1,049,000 > 1,048,576.
    if (t->body.size() + static_cast<qsizetype>(bytes) > kMaxReplyBytes) {
        t->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    t->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// Headers count as activity, so a server sending them slowly is not taken for silent.
size_t ReadHeader(char*, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->lastActivity = Clock::now();
    return size * count;
}

// Runs once the connection (and any TLS handshake) is up, just before the request goes out, so
// connecting is not charged to the reply wait.
int RequestGoesOut(void* user, char*, char*, int, int) {
    auto* t = static_cast<Transfer*>(user);
    t->requestSent = true;
    t->lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// libcurl calls this during the transfer also when no data moved; only a change in either count
// counts as activity.
int Progress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(user);
    if (downloaded != t->downloaded || uploaded != t->uploaded) {
        t->downloaded = downloaded;
        t->uploaded = uploaded;
        t->lastActivity = Clock::now();
    }
    return KeepGoing(*t) ? 0 : 1;  // 1 makes libcurl stop with CURLE_ABORTED_BY_CALLBACK
}

// For messages: the host, or the whole address when it yields none.
QString HostOf(const QString& url) {
    const QString host = QUrl(url).host();
    return host.isEmpty() ? url : host;
}

struct Procedure {
    bool secure;
    const char* contentType;
};

void SetUp(CURL* easy, const QByteArray& url, const QByteArray& body, curl_slist* headers,
           const Procedure& how, int connectTimeoutMs, const QByteArray& caFile, Transfer& transfer,
           char* errorText) {
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // Without signals, as libcurl needs when it runs on threads other than the main one, which
    // PostForm may.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy this body, so it must outlive the transfer; PostForm keeps it until
    // Run returns.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, RequestGoesOut);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    // Without this, libcurl never calls Progress, and neither keepGoing nor the activity counts
    // would be checked there.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (how.secure) {
        // https only, for redirects too: a redirect to http fails with CURLE_UNSUPPORTED_PROTOCOL,
        // which PostForm words as leaving https.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // libcurl decompresses before WriteBody, so the 1 MiB limit holds for the decompressed
        // text.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
        if (!caFile.isEmpty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    } else {
        // No redirects followed, so a 3xx status reaches PostForm's status check and fails there.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
}

// Runs the transfer, giving up when a wait for reply data lasts longer than
// `responseTimeoutMs`, when the whole of it lasts longer than `deadlineMs`
// (transfer.pastDeadline) or when the caller says stop (transfer.stopped).
// Returns libcurl's result, or nothing when it gave up.
base::Result<std::optional<CURLcode>> Run(CURL* easy, Transfer& transfer, int responseTimeoutMs,
                                          int deadlineMs) {
    // Each call has a multi handle of its own, so posts on several threads share no libcurl state.
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    if (!multi) return Failed(kNotStarted);
    curl_multi_add_handle(multi.get(), easy);
    const auto limit = std::chrono::milliseconds(responseTimeoutMs);
    const auto deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    std::optional<CURLcode> result;
    for (;;) {
        int running = 0;
        // A failure of the multi handle itself is reported as CURLE_FAILED_INIT.
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // Nothing running means the transfer ended; its message carries libcurl's result.
        if (running == 0) {
            int queued = 0;
            CURLMsg* message = curl_multi_info_read(multi.get(), &queued);
            result = message ? message->data.result : CURLE_FAILED_INIT;
            break;
        }
        // Checked on every pass, at least every kPollSliceMs plus the time perform takes.
        if (!KeepGoing(transfer)) break;
        const auto now = Clock::now();
        if (now >= deadline) {
            transfer.pastDeadline = true;
            break;
        }
        // With 30 ms left the wait is 30 ms, with 200 ms left it is 50 ms, and under 1 ms it is
        // still 1 ms.
        const auto beforeDeadline =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        int waitMs = std::clamp(static_cast<int>(beforeDeadline.count()), 1, kPollSliceMs);
        // Before the request goes out only the connect time-out and the deadline apply; from then
        // on the gap since the last data bounds the wait.
        if (transfer.requestSent) {
            const auto idle = Clock::now() - transfer.lastActivity;
            // Giving up here leaves result empty, which PostForm reports as no reply in time.
            if (idle >= limit) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - idle);
            // With a limit of 3000 ms and 2990 ms idle, the wait is at most 10 ms, so the time-out
            // is seen on time.
            waitMs = std::clamp(static_cast<int>(left.count()), 1, waitMs);
        }
        curl_multi_poll(multi.get(), nullptr, 0, waitMs, nullptr);
    }
    // The easy handle must leave the multi handle before the multi handle is freed on return.
    curl_multi_remove_handle(multi.get(), easy);
    return result;
}

}  // namespace

base::Result<ServerReply> PostForm(const QString& url, const QStringList& fields,
                                   int connectTimeoutMs, int responseTimeoutMs,
                                   const PostFormOptions& options) {
    if (!CurlStarted()) return Failed(kNotStarted);
    const bool secure = url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
    const Procedure how =
        secure ? Procedure{true, "Content-Type: application/x-www-form-urlencoded; charset=utf-8"}
               : Procedure{false, "Content-Type: application/x-www-form-urlencoded"};
    const QByteArray body = secure ? SecureFormBody(fields) : PlainFormBody(fields);

    std::unique_ptr<curl_slist, ListDeleter> headers;
    // curl_slist_append returns the same head when the list is not empty; reset alone would free
    // the list it now belongs to, so ownership is released first. On failure the old list stays
    // owned.
    auto addHeader = [&headers](const char* line) {
        curl_slist* longer = curl_slist_append(headers.get(), line);
        if (!longer) return false;
        (void)headers.release();
        headers.reset(longer);
        return true;
    };
    // libcurl's own "Expect: 100-continue" stays off the wire.
    if ((secure && !addHeader("Connection: close")) || !addHeader(how.contentType) ||
        !addHeader("Expect:"))
        return Failed(QStringLiteral("Out of memory."));

    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return Failed(kNotStarted);
    // transfer and errorText stay on this frame until after Run, as libcurl keeps pointers to
    // both.
    Transfer transfer;
    transfer.keepGoing = &options.keepGoing;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    SetUp(easy.get(), urlBytes, body, headers.get(), how, connectTimeoutMs,
          QFile::encodeName(options.extraCaCertificateFile), transfer, errorText);

    // The whole post may last as long as connecting and waiting together: 3000 and 3000 give 6000
    // ms.
    const int deadlineMs = connectTimeoutMs + responseTimeoutMs;
    const base::Result<std::optional<CURLcode>> ran =
        Run(easy.get(), transfer, responseTimeoutMs, deadlineMs);
    if (!ran) return ran.Error();
    const std::optional<CURLcode>& result = *ran;
    const QString host = HostOf(url);
    // These three end Run with result empty or ignored, so they are looked at before libcurl's
    // result.
    if (transfer.stopped) return Failed(QStringLiteral("Posting to %1 was stopped.").arg(host));
    if (transfer.pastDeadline)
        return Failed(
            QStringLiteral("No whole reply from %1 within %2 ms.").arg(host).arg(deadlineMs));
    if (!result)
        return Failed(
            QStringLiteral("No reply from %1 within %2 ms.").arg(host).arg(responseTimeoutMs));
    // WriteBody's refusal shows up as a write error, so tooLarge is looked at before any other
    // error.
    if (transfer.tooLarge || *result == CURLE_FILESIZE_EXCEEDED)
        return Failed(QStringLiteral("The reply from %1 is larger than 1 MiB.").arg(host));
    // No overall libcurl time-out is set, so this result comes from the connect time-out.
    if (*result == CURLE_OPERATION_TIMEDOUT)
        return Failed(QStringLiteral("Could not connect to %1 within %2 ms.")
                          .arg(host)
                          .arg(connectTimeoutMs));
    // A redirect count above 0 tells a redirect leaving https from another unsupported address.
    if (*result == CURLE_UNSUPPORTED_PROTOCOL && secure) {
        long redirects = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_COUNT, &redirects);
        if (redirects > 0)
            return Failed(QStringLiteral("%1 redirected the post away from https.").arg(host));
    }
    if (*result != CURLE_OK) {
        // libcurl's own text for this transfer is more specific; its generic text for the code is
        // used when that is empty.
        const QString reason =
            QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(*result));
        return Failed(QStringLiteral("Posting to %1 failed: %2").arg(host, reason));
    }

    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    // Over TLS any status is returned for the caller to judge; only plain posts fail here.
    if (!secure && (status < 200 || status > 299))
        return Failed(QStringLiteral("%1 answered with HTTP status %2.").arg(host).arg(status));
    const char* contentType = nullptr;
    // The string belongs to the easy handle and is copied before the handle is freed; null gives
    // an empty type, read as UTF-8.
    curl_easy_getinfo(easy.get(), CURLINFO_CONTENT_TYPE, &contentType);
    const std::optional<QString> text = DecodeReplyBody(transfer.body, QByteArray(contentType));
    if (!text)
        return Failed(QStringLiteral("The reply from %1 is in an unknown character set (%2).")
                          .arg(host, QString::fromLatin1(CharsetOf(contentType))));
    return ServerReply{status, *text};
}

}  // namespace online
