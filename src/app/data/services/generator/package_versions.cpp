#include "app/data/services/generator/package_versions.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/process_runner.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/generator/creation_run.h"

namespace vantelo {

PackageVersions::PackageVersions(std::shared_ptr<FlutterPackagesProvider> registry,
                                 std::optional<DartVersion> dartSdk)
    : m_registry(std::move(registry))
    , m_dartSdk(std::move(dartSdk))
{
}

QCoro::Task<std::optional<PackageVersions::Found>> PackageVersions::newest(QString name)
{
    if (const auto known = m_known.constFind(name); known != m_known.cend())
        co_return *known;
    std::optional<Found> found;
    if (m_registry) {
        try {
            auto asking = m_registry->getPackageDetails(name);
            const PubResponse response = co_await asking;
            if (!response.isUsable())
                throw Exception(QStringLiteral("status %1 %2").arg(response.statusCode).arg(response.statusText));
            const PubPackageDetails details = PubPackageDetails::fromJson(response.body);
            const std::optional<QString> version = m_dartSdk ? newestFittingVersion(response.body, *m_dartSdk)
                                                             : details.version;
            if (version && !version->isEmpty())
                found = Found{*version, details};
            else
                qCWarning(lcGenerator).noquote() << "No version of" << name << "fits Dart"
                                                 << (m_dartSdk ? m_dartSdk->toString() : QStringLiteral("?"));
        } catch (const std::exception &error) {
            qCWarning(lcGenerator).noquote()
                    << QStringLiteral("Failed to get latest version for %1: %2").arg(name, QString::fromUtf8(error.what()));
        }
    }
    m_known.insert(name, found);
    co_return found;
}

QCoro::Task<std::optional<QString>> PackageVersions::caretConstraint(QString name)
{
    auto asking = newest(name);
    const std::optional<Found> found = co_await asking;
    if (!found)
        co_return std::nullopt;
    co_return QStringLiteral("^") + found->version;
}

QCoro::Task<QList<ArchitecturePackage>> resolveArchitecturePackages(ProjectConfig *config, PackageVersions *versions)
{
    QList<ArchitecturePackage> resolved;
    const QStringList names = requiredPackageNames(config->architecture);
    const QStringList lines = dependencies(config->architecture);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        ArchitecturePackage package{name, {}, config->architecturePackageVersions.contains(name), std::nullopt};
        package.version = config->architecturePackageVersions.value(name);
        if (package.version.isEmpty()) {
            // Paired with the manifest line by position only.
            const QStringList pieces = i < lines.size() ? lines.at(i).split(QStringLiteral(": ")) : QStringList();
            package.version = pieces.size() >= 2 ? pieces.at(1) : QStringLiteral("^1.0.0");
            auto asking = versions->newest(name);
            if (const auto found = co_await asking) {
                package.version = found->version;
                package.details = found->details;
                config->architecturePackageVersions.insert(name, found->version);
            }
        }
        resolved.append(package);
    }
    co_return resolved;
}

QCoro::Task<std::optional<DartVersion>> projectDartSdk(ProjectConfig config)
{
    if (CreationRun::shouldUseFvm(config.flutterVersion))
        co_return dartSdkVersionFrom(config.dartSdkVersion);
    static std::optional<std::optional<DartVersion>> installed;
    if (!installed) {
        try {
            auto asking = ProcessRunner::shared().run(QStringLiteral("flutter"), {QStringLiteral("--version")}, QString(),
                                                      ProcessTimeouts::versionProbe);
            installed = dartSdkVersionFrom(co_await asking);
        } catch (const std::exception &error) {
            qCWarning(lcGenerator).noquote() << "Cannot tell the installed Dart SDK:" << QString::fromUtf8(error.what());
            co_return std::nullopt; // asked again next time
        }
    }
    co_return *installed;
}

} // namespace vantelo
