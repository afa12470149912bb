#include "app/data/providers/flutter_version_provider.h"

#include "app/core/network/http_client.h"

namespace vantelo {

FlutterVersionProvider::FlutterVersionProvider(QString releasesBaseUrl, QString catalogueFile)
    : m_releasesBaseUrl(std::move(releasesBaseUrl))
    , m_catalogueFile(std::move(catalogueFile))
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

} // namespace vantelo
