#pragma once

#include "app/core/utils/platform_profile.h"
#include "app/core/values/build_settings.h"
#include "app/data/models/flutter_version_model.h"
#include "app/data/providers/catalogue_cache.h"

#include <QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace vantelo {

// A catalogue and where it came from.
struct LoadedCatalogue {
    FlutterVersion catalogue;
    // When the copy shown was saved; nothing when it came from the network now.
    std::optional<QDateTime> savedAt;
    // Why the network gave nothing, when the copy is shown.
    QString networkError;
};

// Client of the SDK release catalogue: fetches and reads the whole document
// on every call. The last document read is kept in a cache folder, for when
// the network fails.
class FlutterVersionProvider
{
public:
    // An empty `cacheFolder` keeps no copy.
    explicit FlutterVersionProvider(QString releasesBaseUrl = BuildSettings::releasesBaseUrl(),
                                    QString catalogueFile = hostCatalogueFile(),
                                    QString cacheFolder = CatalogueCache::defaultFolder());

    // The catalogue of a system: releases_windows.json, releases_linux.json
    // or releases_macos.json; by default of the system this runs on.
    static QString catalogueFileFor(PlatformProfile::System system);
    static QString hostCatalogueFile() { return catalogueFileFor(PlatformProfile::host().system); }

    // Raises TimeoutException, NetworkException (no connection, too many
    // redirects) or FormatException (a body that is not a valid catalogue).
    QCoro::Task<FlutterVersion> getFlutterVersions();

    // The catalogue from the network, saved as the new copy; when the network
    // fails, the saved copy. Raises the network's error when there is no copy.
    QCoro::Task<LoadedCatalogue> getFlutterVersionsOrSaved();
    // The copy the last successful read left; nothing without one.
    std::optional<CachedCatalogue> savedCatalogue() const;
    // The versions of the saved copy's stable releases alone, read quickly; empty without a copy.
    QStringList savedStableVersions() const;

    QString catalogueUrl() const;
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Reads the saved copy but never replaces it: a dry run changes nothing.
    void setKeepsCopy(bool keepsCopy) { m_keepsCopy = keepsCopy; }

    static constexpr std::chrono::milliseconds kTimeout{5000};
    static constexpr int kMaximumRedirects = 5;

private:
    QString m_releasesBaseUrl;
    QString m_catalogueFile;
    QString m_cacheFolder;
    std::chrono::milliseconds m_timeout = kTimeout;
    bool m_keepsCopy = true;
};

} // namespace vantelo
