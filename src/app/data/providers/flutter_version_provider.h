#pragma once

#include "app/core/utils/platform_profile.h"
#include "app/core/values/build_settings.h"
#include "app/data/models/flutter_version_model.h"

#include <QCoroTask>
#include <QString>

#include <chrono>

namespace vantelo {

// Client of the SDK release catalogue: fetches and reads the whole document
// on every call, with no cache.
class FlutterVersionProvider
{
public:
    explicit FlutterVersionProvider(QString releasesBaseUrl = BuildSettings::releasesBaseUrl(),
                                    QString catalogueFile = hostCatalogueFile());

    // The catalogue of a system: releases_windows.json, releases_linux.json
    // or releases_macos.json; by default of the system this runs on.
    static QString catalogueFileFor(PlatformProfile::System system);
    static QString hostCatalogueFile() { return catalogueFileFor(PlatformProfile::host().system); }

    // Raises TimeoutException, NetworkException (no connection, too many
    // redirects) or FormatException (a body that is not a valid catalogue).
    QCoro::Task<FlutterVersion> getFlutterVersions();

    QString catalogueUrl() const;
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    static constexpr std::chrono::milliseconds kTimeout{5000};
    static constexpr int kMaximumRedirects = 5;

private:
    QString m_releasesBaseUrl;
    QString m_catalogueFile;
    std::chrono::milliseconds m_timeout = kTimeout;
};

} // namespace vantelo
