/*
 * Downloads one URL into a local file by driving a libcurl easy handle through a multi handle on
 * the calling thread. get opens the file, creates the handles on first use, lets configure set the
 * options and proxy, then runs perform's loop. writeCallback and progressCallback talk to get only
 * through the per-transfer fields that get resets beforehand and reads afterwards, when it chooses
 * between rethrowing, throwing a file error, or setting lastError and removing the file. Both
 * handles outlive a transfer until disconnect frees them.
 */
#include "exchange/HttpClient.h"

#include "common/EventPump.h"
#include "exchange/ExchangeFileError.h"

#include <QFile>
#include <cerrno>
#include <curl/curl.h>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

CURL *handle(void *p)
{
    return static_cast<CURL *>(p);
}

CURLM *multiHandle(void *p)
{
    return static_cast<CURLM *>(p);
}

// How long the transfer loop waits for the network before libcurl runs the progress callback
// (and so the window's events) again; libcurl alone would call it about once a second when
// nothing arrives.
constexpr int pollMs = 40;

void initCurlOnce()
{
    static std::once_flag once;
    // call_once makes the global init run once per process, even if clients are created on several
    // threads, and before any handle is made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Pumping the window between every few kilobytes of a fast transfer costs more than it gives.
constexpr qint64 pumpIntervalMs = 20;

} // namespace

HttpClient::HttpClient()
{
    initCurlOnce();
}

HttpClient::~HttpClient()
{
    disconnect();
}

void HttpClient::setTimeouts(int connectMilliseconds, int stallSeconds)
{
    m_connectTimeoutMs = connectMilliseconds;
    m_stallSeconds = stallSeconds;
}

void HttpClient::disconnect()
{
    if (m_curl) {
        curl_easy_cleanup(handle(m_curl));
        m_curl = nullptr;
    }
    if (m_multi) {
        curl_multi_cleanup(multiHandle(m_multi)); // closes the connections it kept
        m_multi = nullptr;
    }
}

size_t HttpClient::writeCallback(char *data, size_t size, size_t count, void *self)
{
    auto *client = static_cast<HttpClient *>(self);
    const qint64 bytes = qint64(size * count);
    // A maxBytes of 0 means no bound. Example: bound 100, 90 written, a chunk of 20 gives 110 >
    // 100, so the chunk is refused and the transfer ends.
    if (client->m_maxBytes > 0 && client->m_written + bytes > client->m_maxBytes) {
        client->m_tooLarge = true; // an announced size may lie: the bytes themselves count
        return 0;
    }
    // Cleared so that a failed write reports its own errno, or 0 when QFile set none.
    errno = 0;
    if (client->m_file->write(data, bytes) != bytes) {
        client->m_writeFailed = true;
        client->m_writeError = errno;
        return 0; // makes the transfer fail with a write error
    }
    client->m_written += bytes;
    return size_t(bytes);
}

int HttpClient::progressCallback(void *self, long long total, long long now, long long, long long)
{
    auto *client = static_cast<HttpClient *>(self);
    // An exception must not cross libcurl's C frames: it ends the transfer and is rethrown
    // once libcurl has returned.
    try {
        // The timer starts invalid for each transfer, so the first call always reports and pumps;
        // after that, at most once per pumpIntervalMs.
        if (!client->m_sincePump.isValid() || client->m_sincePump.elapsed() >= pumpIntervalMs) {
            client->m_sincePump.restart();
            // libcurl gives 0 while the size is unknown; the handler's contract wants -1.
            const qint64 knownTotal = total > 0 ? total : -1;
            if (client->m_onProgress &&
                (now != client->m_reportedNow || knownTotal != client->m_reportedTotal)) {
                client->m_reportedNow = now;
                client->m_reportedTotal = knownTotal;
                client->m_onProgress(now, knownTotal);
            }
            if (client->m_pump)
                client->m_pump->processEvents();
        }
    } catch (...) {
        client->m_callbackError = std::current_exception();
        return 1;
    }
    // Checked after the pump, so an abort() made by an event handled there ends the transfer at
    // once. A nonzero return makes libcurl abort the transfer.
    return client->m_abortRequested || client->m_abortDeadline.hasExpired() ? 1 : 0;
}

void HttpClient::configure(const TransferLimits &limits)
{
    CURL *c = handle(m_curl);
    // Drops every option of the previous transfer (its size bound, time-out, proxy) before the new
    // ones are set.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_DEFAULT_PROTOCOL, "http");
    // Redirects are not followed: a 3xx answer has a status outside 200–299 and so fails in get.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpClient::writeCallback);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &HttpClient::progressCallback);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeoutMs));
    // A rate below 1 byte/s held for m_stallSeconds ends the transfer.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(m_stallSeconds));
    if (limits.totalSeconds > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limits.totalSeconds) * 1000L);
    if (limits.maxBytes > 0) // refuses an announced larger body before a byte of it is written
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));

    const QByteArray host = m_proxy.host.trimmed().toUtf8();
    if (host.isEmpty()) {
        // An empty proxy also keeps libcurl from taking one from the environment.
        curl_easy_setopt(c, CURLOPT_PROXY, "");
        return;
    }
    curl_easy_setopt(c, CURLOPT_PROXY, host.constData());
    curl_easy_setopt(c, CURLOPT_NOPROXY, ""); // the configured proxy serves every host
    curl_easy_setopt(c, CURLOPT_PROXYPORT, long(m_proxy.port));
    const QByteArray user = m_proxy.userName.toUtf8();
    const QByteArray password = m_proxy.password.toUtf8();
    if (m_proxy.kind == ProxyConfig::Kind::Socks5) {
        // The server's name is resolved by the SOCKS server, as a SOCKS 5 client should.
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_SOCKS5_HOSTNAME));
        curl_easy_setopt(c, CURLOPT_SOCKS5_AUTH,
                         long(m_proxy.socksUserPassAuth ? CURLAUTH_BASIC : CURLAUTH_NONE));
        if (m_proxy.socksUserPassAuth) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, user.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, password.constData());
        }
    } else {
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, long(CURLPROXY_HTTP));
        if (!user.isEmpty() || !password.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC));
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, user.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, password.constData());
        }
    }
}

int HttpClient::perform()
{
    CURLM *multi = multiHandle(m_multi);
    curl_multi_add_handle(multi, handle(m_curl));
    int running = 1;
    CURLMcode code = CURLM_OK;
    // Each poll waits at most pollMs, so the progress callback, and with it the window's events,
    // runs at least that often.
    while (code == CURLM_OK) {
        code = curl_multi_perform(multi, &running);
        if (code != CURLM_OK || running == 0)
            break;
        code = curl_multi_poll(multi, nullptr, 0, pollMs, nullptr);
    }
    // A failure of the multi handle itself becomes CURLE_FAILED_INIT; otherwise the result comes
    // from the DONE message of this client's handle.
    CURLcode result = code == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == handle(m_curl))
            result = msg->data.result;
    // Removing the handle lets it be reset and added again by the next get, while the multi handle
    // keeps the connection.
    curl_multi_remove_handle(multi, handle(m_curl));
    return result;
}

bool HttpClient::get(const QString &url, const QString &filePath, const TransferLimits &limits)
{
    m_lastError.clear();
    // A request made after abort() fails before touching the file or the network.
    if (m_abortRequested) {
        m_lastError = QStringLiteral("stopped");
        return false;
    }
    // The file is opened before any handle exists, so a folder that cannot be written fails before
    // any network work.
    QFile file(filePath);
    errno = 0;
    // Unbuffered, so that a full disk fails the write it happens in, not a later close.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw ExchangeFileError(ExchangeFileError::Action::Create, filePath, errno);

    if (!m_curl)
        m_curl = curl_easy_init();
    if (!m_multi)
        m_multi = curl_multi_init();
    if (!m_curl || !m_multi) {
        file.remove();
        throw std::runtime_error("Не удалось начать загрузку: не хватает памяти. Закройте "
                                 "другие программы и повторите загрузку.");
    }
    configure(limits);
    const QByteArray urlBytes = url.toUtf8();
    curl_easy_setopt(handle(m_curl), CURLOPT_URL, urlBytes.constData());
    // The buffer lives on this stack frame; it is detached after perform so libcurl holds no
    // pointer to it once get returns.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle(m_curl), CURLOPT_ERRORBUFFER, errorBuffer);

    // Points at the local QFile only for the duration of perform; cleared right after.
    m_file = &file;
    m_writeFailed = false;
    m_writeError = 0;
    m_written = 0;
    m_maxBytes = limits.maxBytes;
    m_tooLarge = false;
    m_callbackError = nullptr;
    m_reportedNow = m_reportedTotal = -1;
    m_sincePump.invalidate();
    if (m_onProgress)
        m_onProgress(0, -1);
    const CURLcode result = CURLcode(perform());
    curl_easy_setopt(handle(m_curl), CURLOPT_ERRORBUFFER, nullptr);
    m_file = nullptr;

    long status = 0;
    curl_easy_getinfo(handle(m_curl), CURLINFO_RESPONSE_CODE, &status);
    // Status 0 means no HTTP answer arrived; connected() relies on this.
    m_reachedServer = status != 0;
    const qint64 size = file.size();
    file.close();
    // The final report gives the file size as both values, and only on success.
    if (m_onProgress && result == CURLE_OK)
        m_onProgress(size, size);

    // The order matters: a callback's exception goes first, then a disk error, then network or
    // HTTP failures. Each of these removes the partial file.
    if (m_callbackError) {
        file.remove();
        std::rethrow_exception(std::exchange(m_callbackError, nullptr));
    }
    if (m_writeFailed) {
        file.remove();
        throw ExchangeFileError(ExchangeFileError::Action::Write, filePath, m_writeError);
    }
    // m_tooLarge covers a body that grew past the bound while arriving; CURLE_FILESIZE_EXCEEDED
    // covers one whose announced size was already too large.
    if (m_tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        m_lastError = QStringLiteral("the body is larger than %1 bytes").arg(limits.maxBytes);
    else if (result != CURLE_OK)
        m_lastError = QString::fromUtf8(*errorBuffer ? errorBuffer : curl_easy_strerror(result));
    else if (status < 200 || status > 299)
        m_lastError = QStringLiteral("HTTP status %1").arg(status);
    else if (size == 0)
        m_lastError = QStringLiteral("empty response");
    if (!m_lastError.isEmpty()) {
        file.remove();
        return false;
    }
    return true;
}
