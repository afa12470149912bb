#include "app/core/network/http_client.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <QCoroNetworkReply>

#include <memory>

namespace vantelo {

namespace {
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

QString secondsText(std::chrono::milliseconds timeout)
{
    const double seconds = timeout.count() / 1000.0;
    return QString::number(seconds, 'g', 6);
}
} // namespace

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpClient::HttpClient(QUrl baseUrl, HttpHeaders defaultHeaders)
    : m_baseUrl(std::move(baseUrl))
    , m_defaultHeaders(std::move(defaultHeaders))
{
}

QNetworkAccessManager &HttpClient::networkManager()
{
    static QNetworkAccessManager *manager = [] {
        auto *made = new QNetworkAccessManager;
        made->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        made->setAutoDeleteReplies(false);
        return made;
    }();
    return *manager;
}

QUrl HttpClient::resolve(const QString &pathOrUrl) const
{
    const QUrl given(pathOrUrl);
    if (given.isValid() && !given.scheme().isEmpty())
        return given;
    // Join as text: QUrl::resolved would drop the base's last path segment.
    QString base = m_baseUrl.toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString path = pathOrUrl;
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1Char('?')))
        path.prepend(QLatin1Char('/'));
    return QUrl(base + path);
}

QCoro::Task<HttpResponse> HttpClient::get(QString pathOrUrl, std::chrono::milliseconds timeout,
                                          HttpHeaders headers)
{
    co_return co_await send("GET", resolve(pathOrUrl), {}, timeout, std::move(headers));
}

QCoro::Task<HttpResponse> HttpClient::post(QString pathOrUrl, QByteArray body,
                                           std::chrono::milliseconds timeout, HttpHeaders headers)
{
    co_return co_await send("POST", resolve(pathOrUrl), std::move(body), timeout,
                            std::move(headers));
}

QCoro::Task<HttpResponse> HttpClient::send(QByteArray verb, QUrl url, QByteArray body,
                                           std::chrono::milliseconds timeout, HttpHeaders headers)
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : m_defaultHeaders)
        request.setRawHeader(name, value);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (m_maxRedirects >= 0)
        request.setMaximumRedirectsAllowed(m_maxRedirects);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        networkManager().sendCustomRequest(request, verb, body));

    // The time-out covers the whole request, not only silence on the line.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), [&timedOut, r = reply.get()] {
        timedOut = true;
        r->abort();
    });
    deadline.start(timeout);

    // Nothing is read before the end, so the bytes waiting are all the bytes
    // received (after decompression); an announced length past the limit ends
    // it before the first byte of the body. The state is shared, as the
    // reply may outlive this frame by a turn of the event loop.
    struct SizeGuard {
        bool tooLarge = false;
    };
    const auto guard = std::make_shared<SizeGuard>();
    const qint64 limit = m_maxBodySize;
    // The announced length is read when the headers arrive; each later chunk
    // costs only a comparison.
    const auto checkSize = [guard, limit](QNetworkReply *r, bool headersToo) {
        if (guard->tooLarge || limit < 0)
            return;
        bool over = r->bytesAvailable() > limit;
        if (!over && headersToo) {
            const QVariant announced = r->header(QNetworkRequest::ContentLengthHeader);
            over = announced.isValid() && announced.toLongLong() > limit;
        }
        if (!over)
            return;
        guard->tooLarge = true;
        r->abort();
    };
    if (limit >= 0) {
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(),
                         [checkSize, r = reply.get()] { checkSize(r, true); });
        QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                         [checkSize, r = reply.get()] { checkSize(r, false); });
    }

    co_await qCoro(reply.get()).waitForFinished();
    deadline.stop();
    checkSize(reply.get(), true); // a reply that finished before the checks were in place

    if (timedOut) {
        throw TimeoutException(textOf(QStringLiteral("http_no_answer"))
                                   .arg(OutsideText::leftToRight(url.host()), secondsText(timeout)));
    }

    if (guard->tooLarge) {
        throw NetworkException(textOf(QStringLiteral("http_answer_too_large"))
                                   .arg(OutsideText::leftToRight(url.host()), FileUtils::sizeText(m_maxBodySize)));
    }

    if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        throw NetworkException(
            textOf(QStringLiteral("http_too_many_redirects")).arg(OutsideText::leftToRight(url.host())));
    }

    HttpResponse response;
    response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.statusCode == 0) {
        // Qt may quote the whole address, query (and key) included: keep only the host.
        QString reason = reply->errorString();
        reason.replace(url.toString(), url.host());
        throw NetworkException(textOf(QStringLiteral("http_connection_failed")).arg(OutsideText::leftToRight(url.host()), reason));
    }
    response.statusText = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

} // namespace vantelo
