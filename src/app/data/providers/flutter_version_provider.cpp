#include "app/data/providers/flutter_version_provider.h"

#include "app/core/network/http_client.h"
#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"

namespace vantelo {

namespace {

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return textOf(QStringLiteral("unknown_error"));
    }
}

} // namespace

FlutterVersionProvider::FlutterVersionProvider(QString releasesBaseUrl, QString catalogueFile, QString cacheFolder)
    : m_releasesBaseUrl(std::move(releasesBaseUrl))
    , m_catalogueFile(std::move(catalogueFile))
    , m_cacheFolder(std::move(cacheFolder))
{
}

QString FlutterVersionProvider::catalogueFileFor(PlatformProfile::System system)
{
    switch (system) {
    case PlatformProfile::System::windows:
        return QStringLiteral("releases_windows.json");
    case PlatformProfile::System::macos:
        return QStringLiteral("releases_macos.json");
    case PlatformProfile::System::linux:
        break;
    }
    return QStringLiteral("releases_linux.json");
}

QString FlutterVersionProvider::catalogueUrl() const
{
    // A mirror's address may carry a path of its own; the catalogue path goes after it.
    return HttpClient(QUrl(m_releasesBaseUrl))
        .resolve(QStringLiteral("/flutter_infra_release/releases/") + m_catalogueFile)
        .toString();
}

QCoro::Task<FlutterVersion> FlutterVersionProvider::getFlutterVersions()
{
    HttpClient client;
    client.setMaximumRedirects(kMaximumRedirects);
    client.setMaximumBodySize(answer_limits::catalogue);
    // The status is not looked at: an error page fails as a body that is not a catalogue.
    auto request = client.get(catalogueUrl(), m_timeout);
    const HttpResponse response = co_await request;
    co_return FlutterVersion::fromJsonText(response.body);
}

std::optional<CachedCatalogue> FlutterVersionProvider::savedCatalogue() const
{
    if (m_cacheFolder.isEmpty())
        return std::nullopt;
    return CatalogueCache(m_cacheFolder, m_catalogueFile).load();
}

QStringList FlutterVersionProvider::savedStableVersions() const
{
    if (m_cacheFolder.isEmpty())
        return {};
    return CatalogueCache(m_cacheFolder, m_catalogueFile).loadStableVersions();
}

QCoro::Task<LoadedCatalogue> FlutterVersionProvider::getFlutterVersionsOrSaved()
{
    std::exception_ptr failure;
    try {
        auto fetching = getFlutterVersions();
        LoadedCatalogue loaded;
        loaded.catalogue = co_await fetching;
        if (m_keepsCopy && !m_cacheFolder.isEmpty()) {
            try {
                CatalogueCache(m_cacheFolder, m_catalogueFile).store(loaded.catalogue);
            } catch (const std::exception &error) {
                // The list is shown all the same; only the offline copy is stale.
                qCWarning(lcCatalogue).noquote() << "Cannot keep the catalogue:" << QString::fromUtf8(error.what());
            }
        }
        co_return loaded;
    } catch (...) {
        failure = std::current_exception();
    }
    std::optional<CachedCatalogue> saved = savedCatalogue();
    if (!saved)
        std::rethrow_exception(failure);
    co_return LoadedCatalogue{std::move(saved->catalogue), saved->savedAt, failureText(failure)};
}

} // namespace vantelo
