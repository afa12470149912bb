#pragma once

#include "app/core/network/http_client.h"
#include "app/core/values/build_settings.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>

namespace vantelo {

// One registry answer, or a stand-in with status 500 when the request failed.
struct PubResponse {
    int statusCode = 0;
    QString statusText;
    HttpHeaders headers;
    nlohmann::json body; // null when there is no JSON body

    // Callers treat anything else as "not found".
    bool isUsable() const;
};

// Client of the package registry's JSON API. It never raises: failures come
// back as responses without status 200.
class FlutterPackagesProvider
{
public:
    explicit FlutterPackagesProvider(QString apiBaseUrl = BuildSettings::pubApiBaseUrl());

    // GET /search?q=<query>&page=<page>, first page 1.
    QCoro::Task<PubResponse> searchPackages(QString query, int page);
    // GET /packages/<name>.
    QCoro::Task<PubResponse> getPackageDetails(QString name);
    // The same within the given time instead of the client's own.
    QCoro::Task<PubResponse> getPackageDetails(QString name, std::chrono::milliseconds timeout);
    // GET /packages/<name>/score: points and likes.
    QCoro::Task<PubResponse> getPackageScore(QString name);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    static constexpr std::chrono::milliseconds kTimeout{30000};

private:
    QCoro::Task<PubResponse> fetch(QString path, QString failurePrefix, std::chrono::milliseconds timeout);

    HttpClient m_client;
    std::chrono::milliseconds m_timeout = kTimeout;
};

} // namespace vantelo
