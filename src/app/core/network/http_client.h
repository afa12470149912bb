#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace vantelo {

struct HttpResponse {
    int statusCode = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString statusText; // the reason phrase, such as "Not Found"
    QByteArray header(const QByteArray &name) const;
    QString text() const { return QString::fromUtf8(body); }
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The largest body each kind of answer may have: several times the real
// answers, so growth does not break them, yet bounded.
namespace answer_limits {
inline constexpr qint64 kMegabyte = 1024 * 1024;
inline constexpr qint64 catalogue = 16 * kMegabyte;
inline constexpr qint64 registry = 4 * kMegabyte;
inline constexpr qint64 configuration = 1 * kMegabyte;
inline constexpr qint64 identity = 1 * kMegabyte;
inline constexpr qint64 ai = 32 * kMegabyte;
} // namespace answer_limits

// A small HTTP client over the process's one QNetworkAccessManager: a base
// address, default headers and a time-out for each whole request.
//
// Any HTTP status is an answer; a request that gets no answer in its time
// raises TimeoutException, and a failed connection raises NetworkException.
// A body longer than the size limit is aborted while it arrives (by its
// announced length or by the bytes received) and raises NetworkException that
// names the limit, so no reader mistakes a cut answer for a malformed one.
class HttpClient
{
public:
    // The largest body any answer may have unless a caller sets its own.
    static constexpr qint64 kDefaultMaximumBodySize = answer_limits::ai;

    explicit HttpClient(QUrl baseUrl = {}, HttpHeaders defaultHeaders = {});

    QCoro::Task<HttpResponse> get(QString pathOrUrl, std::chrono::milliseconds timeout,
                                  HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(QString pathOrUrl, QByteArray body,
                                   std::chrono::milliseconds timeout, HttpHeaders headers = {});

    // Redirects followed per request before it fails with NetworkException;
    // negative keeps the network manager's own limit.
    void setMaximumRedirects(int count) { m_maxRedirects = count; }
    // Bytes a body may have; negative reads bodies of any size (for measuring only).
    void setMaximumBodySize(qint64 bytes) { m_maxBodySize = bytes; }
    qint64 maximumBodySize() const { return m_maxBodySize; }

    // Base address plus a path (which may carry a query), or an absolute address.
    QUrl resolve(const QString &pathOrUrl) const;

    static QNetworkAccessManager &networkManager();

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, QByteArray body,
                                   std::chrono::milliseconds timeout, HttpHeaders headers);

    QUrl m_baseUrl;
    HttpHeaders m_defaultHeaders;
    int m_maxRedirects = -1;
    qint64 m_maxBodySize = kDefaultMaximumBodySize;
};

} // namespace vantelo
