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

// A small HTTP client over the process's one QNetworkAccessManager: a base
// address, default headers and a time-out for each whole request.
//
// Any HTTP status is an answer; a request that gets no answer in its time
// raises TimeoutException, and a failed connection raises NetworkException.
class HttpClient
{
public:
    explicit HttpClient(QUrl baseUrl = {}, HttpHeaders defaultHeaders = {});

    QCoro::Task<HttpResponse> get(QString pathOrUrl, std::chrono::milliseconds timeout,
                                  HttpHeaders headers = {});
    QCoro::Task<HttpResponse> post(QString pathOrUrl, QByteArray body,
                                   std::chrono::milliseconds timeout, HttpHeaders headers = {});

    // Redirects followed per request before it fails with NetworkException;
    // negative keeps the network manager's own limit.
    void setMaximumRedirects(int count) { m_maxRedirects = count; }

    // Base address plus a path (which may carry a query), or an absolute address.
    QUrl resolve(const QString &pathOrUrl) const;

    static QNetworkAccessManager &networkManager();

private:
    QCoro::Task<HttpResponse> send(QByteArray verb, QUrl url, QByteArray body,
                                   std::chrono::milliseconds timeout, HttpHeaders headers);

    QUrl m_baseUrl;
    HttpHeaders m_defaultHeaders;
    int m_maxRedirects = -1;
};

} // namespace vantelo
