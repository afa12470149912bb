#include "app/core/values/build_settings.h"

#include "build_config.h"

namespace vantelo {

namespace {
QString withoutTrailingSlash(QString url)
{
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

QString environmentOr(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? QString::fromUtf8(fallback) : withoutTrailingSlash(value);
}
} // namespace

QString BuildSettings::pubApiBaseUrl()
{
    const QString mirror = qEnvironmentVariable("PUB_HOSTED_URL").trimmed();
    if (!mirror.isEmpty())
        return withoutTrailingSlash(mirror) + QStringLiteral("/api");
    return QString::fromUtf8(build::kPubApiBaseUrl);
}

QString BuildSettings::releasesBaseUrl()
{
    return environmentOr("FLUTTER_STORAGE_BASE_URL", build::kReleasesBaseUrl);
}

QString BuildSettings::firestoreBaseUrl() { return QString::fromUtf8(build::kFirestoreBaseUrl); }
QString BuildSettings::identityBaseUrl() { return QString::fromUtf8(build::kIdentityBaseUrl); }
QString BuildSettings::firebaseProjectId() { return QString::fromUtf8(build::kFirebaseProjectId); }
QString BuildSettings::firebaseApiKey() { return QString::fromUtf8(build::kFirebaseApiKey); }

QString BuildSettings::firestoreRulesConsoleUrl()
{
    return QString::fromUtf8(build::kFirestoreRulesConsoleUrl);
}

QString BuildSettings::firestoreApiConsoleUrl()
{
    return QString::fromUtf8(build::kFirestoreApiConsoleUrl);
}

} // namespace vantelo
