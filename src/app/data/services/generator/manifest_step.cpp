#include "app/data/services/generator/manifest_step.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/models/selected_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"
#include "app/data/services/generator/firebase_setup.h"
#include "app/data/services/generator/package_versions.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace vantelo::ManifestStep {

namespace {

// Sets a name's version, keeping the place of a name already present.
void setVersion(NameVersionList &list, const QString &name, const QString &version)
{
    for (auto &entry : list) {
        if (entry.first == name) {
            entry.second = version;
            return;
        }
    }
    list.append({name, version});
}

bool contains(const NameVersionList &list, const QString &name)
{
    return std::any_of(list.cbegin(), list.cend(), [&name](const auto &entry) { return entry.first == name; });
}

// The flutter_lints version `flutter create` chose for its SDK: the fallback
// when the registry cannot tell, since analysis_options.yaml includes it.
std::optional<QString> lintsVersionOf(const QString &manifest)
{
    static const QRegularExpression line(QStringLiteral("^\\s+flutter_lints:\\s*(\\S+)\\s*$"),
                                         QRegularExpression::MultilineOption);
    const auto match = line.match(manifest);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Every value from outside (a restored selection, a typed option, the
// registry) is checked again here, where a line break or a colon would turn
// into keys of their own; what fails is left out and logged.
bool writable(const QString &name, const QString &constraint)
{
    const QString problem = SelectedPackage::dependencyProblem(name, constraint);
    if (problem.isEmpty())
        return true;
    qCWarning(lcGenerator).noquote() << "Leaving a dependency out of pubspec.yaml:" << problem.left(200);
    return false;
}

std::shared_ptr<FlutterPackagesProvider> registryClient()
{
    try {
        return ServiceRegistry::instance().find<FlutterPackagesProvider>();
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << "No package registry client:" << QString::fromUtf8(error.what());
        return nullptr;
    }
}

// The registry answers of this run: those had before it when they were asked
// for the same Dart, else a fresh set with what is left of their budget.
std::shared_ptr<PackageVersions> versionsFor(const CreationRun &run)
{
    if (run.packageVersions && run.packageVersions->dartSdk() == run.dartSdk)
        return run.packageVersions;
    return std::make_shared<PackageVersions>(registryClient(), run.dartSdk,
                                             run.packageVersions ? run.packageVersions->budgetLeft()
                                                                 : PackageVersions::defaultBudget());
}

QCoro::Task<QString> buildPubspecContent(CreationRun &run, QString createdManifest)
{
    const ProjectConfig &config = run.config;
    const std::shared_ptr<PackageVersions> versions = versionsFor(run);
    PubspecContent content;
    content.projectName = config.projectName;
    QHash<QString, PlannedPackage::Source> sources;

    struct Wanted {
        QString name;
        QString fallback; // the version written when the registry cannot tell
        bool chosen = false;
    };
    // The architecture's packages: the versions chosen on the packages step,
    // else the newest that fits, else the line's own.
    QList<Wanted> architecture;
    for (const QString &line : dependencies(config.architecture)) {
        const int colon = line.indexOf(QLatin1Char(':'));
        const QString name = (colon < 0 ? line : line.left(colon)).trimmed();
        QString version = colon < 0 ? QStringLiteral("any") : line.mid(colon + 1).split(QLatin1Char(':')).first().trimmed();
        const QString chosen = config.architecturePackageVersions.value(name);
        const bool isChosen = !chosen.isEmpty() && writable(name, chosen);
        architecture.append({name, isChosen ? chosen : version, isChosen});
    }
    // analysis_options.yaml from `flutter create` includes the lints package.
    QList<Wanted> tools = {
            {QStringLiteral("flutter_lints"), lintsVersionOf(createdManifest).value_or(QStringLiteral("^4.0.0"))},
            {QStringLiteral("build_runner"), QStringLiteral("^2.4.8")},
            {QStringLiteral("flutter_gen_runner"), QStringLiteral("^5.4.0")}};
    if (!config.appLogoPath.isEmpty())
        tools.append({QStringLiteral("flutter_launcher_icons"), QStringLiteral("^0.13.1")});

    // One round of questions for all of them, so a slow registry is waited for once.
    QStringList asking;
    for (const QList<Wanted> *group : {&architecture, &tools}) {
        for (const Wanted &wanted : *group) {
            if (!wanted.chosen)
                asking.append(wanted.name);
        }
    }
    auto lookingUp = versions->lookUp(asking);
    co_await lookingUp;

    QStringList builtIn; // written with the fallback although the registry was asked
    for (const Wanted &wanted : std::as_const(architecture)) {
        std::optional<QString> found;
        if (!wanted.chosen) {
            auto answering = versions->caretConstraint(wanted.name);
            found = co_await answering;
            if (!found)
                builtIn.append(wanted.name);
        }
        setVersion(content.dependencies, wanted.name, found.value_or(wanted.fallback));
        sources.insert(wanted.name, PlannedPackage::Source::architecture);
    }
    for (auto it = config.architecturePackageVersions.cbegin(); it != config.architecturePackageVersions.cend(); ++it) {
        if (!contains(content.dependencies, it.key()) && writable(it.key(), it.value())) {
            setVersion(content.dependencies, it.key(), it.value());
            sources.insert(it.key(), PlannedPackage::Source::architecture);
        }
    }

    for (const QString &package : config.customPackages) {
        const qsizetype separator = package.indexOf(QStringLiteral(": "));
        if (separator < 0)
            continue;
        const QString name = package.left(separator).trimmed();
        const QString version = package.mid(separator + 2).trimmed();
        if (writable(name, version)) {
            setVersion(content.dependencies, name, version);
            sources.insert(name, PlannedPackage::Source::option);
            builtIn.removeAll(name);
        }
    }

    for (const Wanted &tool : std::as_const(tools)) {
        auto answering = versions->caretConstraint(tool.name);
        const std::optional<QString> found = co_await answering;
        if (!found)
            builtIn.append(tool.name);
        setVersion(content.devDependencies, tool.name, found.value_or(tool.fallback));
    }
    if (!builtIn.isEmpty())
        run.report(textOf(QStringLiteral("packages_built_in_versions")).arg(builtIn.join(QStringLiteral(", "))));

    run.resolvedPackages.clear();
    for (const auto &[name, version] : std::as_const(content.dependencies))
        run.resolvedPackages.append({name, version, false, sources.value(name)});
    for (const auto &[name, version] : std::as_const(content.devDependencies))
        run.resolvedPackages.append({name, version, true, PlannedPackage::Source::tool});

    content.sdkConstraint = sdkVersionConstraint(config.dartSdkVersion);
    content.assets = {QStringLiteral("assets/"), QStringLiteral("assets/images/"), QStringLiteral("assets/fonts/"),
                      QStringLiteral("assets/icons/"), QStringLiteral("assets/svgs/")};
    if (config.useGetXTemplate)
        content.extraSections.append(
                CodeBase::codeGeneratorSection(contains(content.dependencies, QStringLiteral("flutter_svg"))));
    if (!config.appLogoPath.isEmpty())
        content.extraSections.append(CodeBase::launcherIconsSection(CodeBase::logoFileName(config.appLogoPath)));
    co_return CodeBase::pubspecYaml(content);
}

} // namespace

QCoro::Task<void> addDependencies(CreationRun &run)
{
    const QString manifest = run.projectFile(QStringLiteral("pubspec.yaml"));
    if (!run.files().exists(manifest))
        co_return;

    for (const char *folder : {"assets", "assets/images", "assets/fonts", "assets/icons", "assets/svgs"}) {
        const QString path = run.projectFile(QLatin1String(folder));
        run.files().makePath(path);
        const QString keep = path + QStringLiteral("/.gitkeep");
        if (!run.files().exists(keep))
            run.files().writeText(keep, QString());
    }

    auto building = buildPubspecContent(run, run.files().readText(manifest));
    run.files().writeText(manifest, co_await building);
    run.creationReport.packages = run.resolvedPackages;

    const QStringList pubGet = {QStringLiteral("pub"), QStringLiteral("get")};
    auto fetching = run.runFlutterDirect(pubGet, run.projectDirectory(), ProcessTimeouts::pubGet);
    const ProcessResult result = co_await fetching;
    if (result.exitCode != 0) {
        qCWarning(lcGenerator).noquote() << "Pub get error: " + CreationRun::outputTail(result).join(QLatin1Char('\n'));
        run.report(textOf(QStringLiteral("progress_pub_get_failed")));
        run.addProblem(textOf(QStringLiteral("problem_pub_get")).arg(OutsideText::leftToRight(QStringLiteral("pub get"))), pubGet, result);
    }
    if (FirebaseSetup::hasFirebaseFeatures(run.config))
        co_await FirebaseSetup::setupFirebase(run);
}

QString sdkVersionConstraint(const QString &dartSdkVersion)
{
    static const QString fallback = QStringLiteral(">=3.0.0 <4.0.0");
    if (dartSdkVersion.isEmpty())
        return fallback;
    const QStringList parts = dartSdkVersion.section(QLatin1Char(' '), 0, 0).trimmed().split(QLatin1Char('.'));
    if (parts.size() < 2)
        return fallback;
    bool isNumber = false;
    const int major = parts[0].toInt(&isNumber);
    if (!isNumber || major == std::numeric_limits<int>::max())
        throw FormatException(QStringLiteral("Invalid Dart SDK version: ") + dartSdkVersion);
    return QStringLiteral(">=%1.%2.0 <%3.0.0").arg(parts[0], parts[1]).arg(major + 1);
}

} // namespace vantelo::ManifestStep
