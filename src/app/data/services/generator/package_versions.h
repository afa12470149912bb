#pragma once

#include "app/data/models/dart_version.h"
#include "app/data/models/project_config.h"
#include "app/data/models/pub_package.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vantelo {

class FlutterPackagesProvider;

// Package versions that fit the project's Dart SDK, as the registry tells.
// One instance asks for each package once.
class PackageVersions
{
public:
    // Without a registry every answer is "unknown"; without a Dart SDK the
    // registry's latest version counts.
    PackageVersions(std::shared_ptr<FlutterPackagesProvider> registry, std::optional<DartVersion> dartSdk);

    struct Found {
        QString version;                       // bare, "2.4.13"
        std::optional<PubPackageDetails> details;
    };
    // The newest version whose own SDK constraint admits the project's Dart;
    // nothing when the registry cannot be asked or no version fits.
    QCoro::Task<std::optional<Found>> newest(QString name);
    // The same as a caret constraint, "^2.4.13".
    QCoro::Task<std::optional<QString>> caretConstraint(QString name);

    const std::optional<DartVersion> &dartSdk() const { return m_dartSdk; }

private:
    std::shared_ptr<FlutterPackagesProvider> m_registry;
    std::optional<DartVersion> m_dartSdk;
    QHash<QString, std::optional<Found>> m_known;
};

// One package the architecture requires, with the version it gets.
struct ArchitecturePackage {
    QString name;
    QString version;
    bool isCustomVersion = false;               // the configuration already held it
    std::optional<PubPackageDetails> details;   // when the registry was asked
};

// The versions of the architecture's required packages, worked out the one
// way the packages step and the command line share: a version the
// configuration holds stays; otherwise the newest fitting one from the
// registry (stored into the configuration); otherwise the version of the
// architecture's manifest line at the same place.
QCoro::Task<QList<ArchitecturePackage>> resolveArchitecturePackages(ProjectConfig *config, PackageVersions *versions);

// The Dart SDK a project of this configuration is made with: the chosen
// release's Dart when a version is pinned, else what `flutter --version`
// reports (asked once per process).
QCoro::Task<std::optional<DartVersion>> projectDartSdk(ProjectConfig config);

} // namespace vantelo
