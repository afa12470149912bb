#pragma once

#include "app/data/models/dart_version.h"
#include "app/data/models/project_config.h"
#include "app/data/models/pub_package.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vantelo {

class FlutterPackagesProvider;

// Package versions that fit the project's Dart SDK, as the registry tells.
// One instance asks for each package once, and all its questions share one
// budget of waiting time: a registry that answers slowly or not at all costs
// a creation that budget at most, after which the built-in versions stand.
class PackageVersions
{
public:
    // Several concurrent answers from pub.dev take well under a second; the
    // rest is room for a slow line or a mirror behind a proxy.
    static constexpr std::chrono::milliseconds kBudget{6000};
    // kBudget, unless the test build of a program set another.
    static std::chrono::milliseconds defaultBudget();
    static void setDefaultBudget(std::chrono::milliseconds budget);

    // Without a registry every answer is "unknown"; without a Dart SDK the
    // registry's latest version counts.
    PackageVersions(std::shared_ptr<FlutterPackagesProvider> registry, std::optional<DartVersion> dartSdk,
                    std::chrono::milliseconds budget = defaultBudget());

    struct Found {
        QString version;                       // bare, "2.4.13"
        std::optional<PubPackageDetails> details;
    };
    // Asks about every name not asked yet, all at once, within what is left
    // of the budget; with nothing left the names stay unknown unasked. One
    // look-up at a time: a name asked twice at once is fetched twice.
    QCoro::Task<void> lookUp(QStringList names);
    // The newest version whose own SDK constraint admits the project's Dart;
    // nothing when the registry cannot be asked in time or no version fits.
    QCoro::Task<std::optional<Found>> newest(QString name);
    // The same as a caret constraint, "^2.4.13".
    QCoro::Task<std::optional<QString>> caretConstraint(QString name);

    const std::optional<DartVersion> &dartSdk() const { return m_dartSdk; }
    std::chrono::milliseconds budgetLeft() const { return m_budgetLeft; }

private:
    QCoro::Task<std::optional<Found>> ask(QString name, std::chrono::milliseconds timeout);

    std::shared_ptr<FlutterPackagesProvider> m_registry;
    std::optional<DartVersion> m_dartSdk;
    std::chrono::milliseconds m_budgetLeft;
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
