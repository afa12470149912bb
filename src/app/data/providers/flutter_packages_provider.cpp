#include "app/data/providers/flutter_packages_provider.h"

#include "app/data/models/pub_package.h"

#include <QUrl>

namespace vantelo {

namespace {
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

bool PubResponse::isUsable() const
{
    return statusCode == 200 && body.is_object();
}

FlutterPackagesProvider::FlutterPackagesProvider(QString apiBaseUrl)
    : m_client(QUrl(apiBaseUrl), {{"Accept", "application/json"}})
{
    m_client.setMaximumBodySize(answer_limits::registry);
}

QCoro::Task<PubResponse> FlutterPackagesProvider::searchPackages(QString query, int page)
{
    // Every reserved character is encoded, so "&", "+" and "#" stay in the search text;
    // both values go in at once, as the encoded text holds "%" signs of its own.
    auto task = fetch(QStringLiteral("/search?q=%1&page=%2").arg(encoded(query), QString::number(page)),
                      QStringLiteral("Search failed: "), m_timeout);
    co_return co_await task;
}

QCoro::Task<PubResponse> FlutterPackagesProvider::getPackageDetails(QString name)
{
    auto task = getPackageDetails(std::move(name), m_timeout);
    co_return co_await task;
}

QCoro::Task<PubResponse> FlutterPackagesProvider::getPackageDetails(QString name, std::chrono::milliseconds timeout)
{
    // "/" and "?" in a name are encoded too, so the name stays one path segment.
    auto task = fetch(QStringLiteral("/packages/") + encoded(name),
                      QStringLiteral("Failed to get package details: "), timeout);
    co_return co_await task;
}

QCoro::Task<PubResponse> FlutterPackagesProvider::getPackageScore(QString name)
{
    auto task = fetch(QStringLiteral("/packages/%1/score").arg(encoded(name)),
                      QStringLiteral("Failed to get package score: "), m_timeout);
    co_return co_await task;
}

QCoro::Task<PubResponse> FlutterPackagesProvider::fetch(QString path, QString failurePrefix,
                                                        std::chrono::milliseconds timeout)
{
    PubResponse answer;
    try {
        auto request = m_client.get(path, timeout);
        HttpResponse response = co_await request;
        answer.statusCode = response.statusCode;
        answer.statusText = response.statusText;
        answer.headers = std::move(response.headers);
        // A body that is not JSON (an error page) leaves body null.
        answer.body = decodeRegistryAnswer(response.body);
    } catch (const std::exception &error) {
        answer = PubResponse{500, failurePrefix + QString::fromUtf8(error.what()), {}, nullptr};
    }
    co_return answer;
}

} // namespace vantelo
