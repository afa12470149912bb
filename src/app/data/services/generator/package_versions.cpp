#include "app/data/services/generator/package_versions.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/process_runner.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/generator/creation_run.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace vantelo {

namespace {
std::chrono::milliseconds g_defaultBudget = PackageVersions::kBudget;
} // namespace

std::chrono::milliseconds PackageVersions::defaultBudget()
{
    return g_defaultBudget;
}

void PackageVersions::setDefaultBudget(std::chrono::milliseconds budget)
{
    g_defaultBudget = budget;
}

PackageVersions::PackageVersions(std::shared_ptr<FlutterPackagesProvider> registry,
                                 std::optional<DartVersion> dartSdk, std::chrono::milliseconds budget)
    : m_registry(std::move(registry))
    , m_dartSdk(std::move(dartSdk))
    , m_budgetLeft(std::max(budget, std::chrono::milliseconds::zero()))
{
}

QCoro::Task<void> PackageVersions::lookUp(QStringList names)
{
    QStringList asking;
    for (const QString &name : std::as_const(names)) {
        if (!m_known.contains(name) && !asking.contains(name))
            asking.append(name);
    }
    if (asking.isEmpty())
        co_return;
    if (!m_registry || m_budgetLeft <= std::chrono::milliseconds::zero()) {
        if (m_registry)
            qCWarning(lcGenerator).noquote() << "No time left to ask the package registry about"
                                             << asking.join(QStringLiteral(", "));
        for (const QString &name : std::as_const(asking))
            m_known.insert(name, std::nullopt);
        co_return;
    }

    const std::chrono::milliseconds timeout = std::min(m_registry->timeout(), m_budgetLeft);
    QElapsedTimer clock;
    clock.start();
    // Every request starts here (tasks run until their first wait), so they
    // all travel while the first answer is awaited.
    std::vector<QCoro::Task<std::optional<Found>>> answers;
    answers.reserve(std::size_t(asking.size()));
    for (const QString &name : std::as_const(asking))
        answers.push_back(ask(name, timeout));
    for (std::size_t i = 0; i < answers.size(); ++i)
        m_known.insert(asking.at(qsizetype(i)), co_await answers[i]);
    m_budgetLeft = std::max(m_budgetLeft - std::chrono::milliseconds(clock.elapsed()), std::chrono::milliseconds::zero());
}

QCoro::Task<std::optional<PackageVersions::Found>> PackageVersions::newest(QString name)
{
    auto asking = lookUp({name});
    co_await asking;
    co_return m_known.value(name);
}

QCoro::Task<std::optional<PackageVersions::Found>> PackageVersions::ask(QString name, std::chrono::milliseconds timeout)
{
    std::optional<Found> found;
    try {
        auto asking = m_registry->getPackageDetails(name, timeout);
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
    QStringList unchosen;
    for (const QString &name : names) {
        if (config->architecturePackageVersions.value(name).isEmpty())
            unchosen.append(name);
    }
    auto lookingUp = versions->lookUp(unchosen);
    co_await lookingUp;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        ArchitecturePackage package{name, {}, config->architecturePackageVersions.contains(name), std::nullopt};
        package.version = config->architecturePackageVersions.value(name);
        if (package.version.isEmpty()) {
            // The built-in version of the manifest line of that name; the line in
            // its place when none is named so.
            QStringList pieces = i < lines.size() ? lines.at(i).split(QStringLiteral(": ")) : QStringList();
            for (const QString &line : lines) {
                if (line.section(QStringLiteral(": "), 0, 0) == name)
                    pieces = line.split(QStringLiteral(": "));
            }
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
