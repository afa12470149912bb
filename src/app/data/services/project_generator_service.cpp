#include "app/data/services/project_generator_service.h"

#include "app/core/utils/file_utils.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/generator/creation_run.h"
#include "app/data/services/generator/entry_file_step.h"
#include "app/data/services/generator/finish_step.h"
#include "app/data/services/generator/flavor_step.h"
#include "app/data/services/generator/logo_steps.h"
#include "app/data/services/generator/manifest_step.h"
#include "app/data/services/generator/package_versions.h"
#include "app/data/services/generator/sdk_steps.h"
#include "app/data/services/generator/structure_step.h"

#include <QDir>
#include <QFileInfo>

namespace vantelo {

namespace {

struct CreationStep {
    int number;
    QString message;
    QCoro::Task<void> (*action)(CreationRun &);
};

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

std::shared_ptr<ProjectGeneratorService> ProjectGeneratorService::s_instance;

std::shared_ptr<ProjectGeneratorService> ProjectGeneratorService::instance()
{
    if (!s_instance)
        s_instance = std::make_shared<ProjectGeneratorService>();
    return s_instance;
}

ProjectGeneratorService::ProjectGeneratorService() = default;
ProjectGeneratorService::~ProjectGeneratorService() = default;

void ProjectGeneratorService::onInit(const std::shared_ptr<ProjectGeneratorService> &self)
{
    s_instance = self;
}

// ---- Progress ---------------------------------------------------------------

void ProjectGeneratorService::setCallbacks(std::function<void()> onComplete,
                                           std::function<void(bool)> onCreatingChanged,
                                           std::function<void(const QString &)> onProgressChanged,
                                           std::function<void(int)> onStepChanged)
{
    m_callbacks = {std::move(onComplete), std::move(onCreatingChanged), std::move(onProgressChanged),
                   std::move(onStepChanged)};
}

void ProjectGeneratorService::setCreating(bool creating)
{
    if (m_callbacks.onCreatingChanged)
        m_callbacks.onCreatingChanged(creating);
}

void ProjectGeneratorService::setProgress(const QString &text)
{
    qCDebug(lcGenerator).noquote() << text;
    if (m_callbacks.onProgressChanged)
        m_callbacks.onProgressChanged(text);
}

void ProjectGeneratorService::setStep(int step)
{
    if (m_callbacks.onStepChanged)
        m_callbacks.onStepChanged(step);
}

// ---- Configuration operations -----------------------------------------------

QString ProjectGeneratorService::_sanitizeProjectName(const QString &text)
{
    return text.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString ProjectGeneratorService::_sanitizePackageName(const QString &text)
{
    return text.toLower().remove(QLatin1Char(' '));
}

void ProjectGeneratorService::updateProjectName(const QString &text)
{
    m_config.projectName = _sanitizeProjectName(text);
}

void ProjectGeneratorService::updatePackageName(const QString &text)
{
    m_config.packageName = _sanitizePackageName(text);
}

void ProjectGeneratorService::updateProjectPath(const QString &text)
{
    m_config.projectPath = text;
}

void ProjectGeneratorService::updateAppLogoPath(const QString &text)
{
    m_config.appLogoPath = text;
}

void ProjectGeneratorService::togglePlatform(PlatformType platform)
{
    if (!m_config.platforms.removeOne(platform))
        m_config.platforms.append(platform);
}

void ProjectGeneratorService::updateFlutterVersion(const QString &version, const QString &dartSdkVersion)
{
    m_config.flutterVersion = version;
    m_config.dartSdkVersion = dartSdkVersion;
    m_config.flutterOnPath = false;
}

void ProjectGeneratorService::useFlutterOnPath(const QString &dartSdkVersion)
{
    m_config.flutterVersion.clear();
    m_config.dartSdkVersion = dartSdkVersion;
    m_config.flutterOnPath = true;
}

void ProjectGeneratorService::updateArchitecture(ArchitectureType architecture)
{
    m_config.architecture = architecture;
    m_config.useGetXTemplate = architecture == ArchitectureType::getx;
}

void ProjectGeneratorService::updateIDEOption(IDEOption option)
{
    m_config.ideOption = option;
}

std::optional<QString> ProjectGeneratorService::validateProjectName(const QString &text) const
{
    if (text.isEmpty())
        return textOf(QStringLiteral("project_name_required"));
    if (!ProjectConfig::_isValidProjectName(text))
        return textOf(QStringLiteral("invalid_project_name"));
    if (ProjectConfig::_isReservedProjectName(text))
        return textOf(QStringLiteral("reserved_project_name"));
    return std::nullopt;
}

std::optional<QString> ProjectGeneratorService::validatePackageName(const QString &text) const
{
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<QString> keyword = ProjectConfig::_packageKeywordSegment(text))
        return textOf(QStringLiteral("package_segment_keyword")).arg(*keyword);
    if (!ProjectConfig::_isValidPackageName(text))
        return textOf(QStringLiteral("invalid_package_name"));
    return std::nullopt;
}

// ---- Validation and the pipeline ----------------------------------------------

std::optional<QString> ProjectGeneratorService::formProblem() const
{
    const std::optional<QString> flavorProblem =
            m_config.useFlavors ? ProjectConfig::_flavorNamesProblem(m_config.flavorNames) : std::nullopt;
    const std::optional<QString> packageProblem = validatePackageName(m_config.packageName);
    const struct {
        bool broken;
        QString message;
    } rules[] = {
            {m_config.projectName.isEmpty(), textOf(QStringLiteral("project_name_required"))},
            {packageProblem.has_value(), packageProblem.value_or(QString())},
            {m_config.projectPath.isEmpty(), textOf(QStringLiteral("path_required"))},
            {m_config.platforms.isEmpty(), textOf(QStringLiteral("select_at_least_one_platform"))},
            {!m_config.isValid(), textOf(QStringLiteral("invalid_project_name"))},
            // Caught here too so the command line stops before `flutter create` does.
            {ProjectConfig::_isReservedProjectName(m_config.projectName),
             textOf(QStringLiteral("reserved_project_name"))},
            // Each flavor becomes a Dart enum value and an Android product flavor.
            {flavorProblem.has_value(), flavorProblem.value_or(QString())},
            // The version reaches `fvm install`, `use` and `spawn` as an argument: "--help" would be an option.
            {CreationRun::shouldUseFvm(m_config.flutterVersion) && !OutsideText::isReleaseVersion(m_config.flutterVersion),
             textOf(QStringLiteral("invalid_flutter_version")).arg(OutsideText::quoted(m_config.flutterVersion))},
    };
    for (const auto &rule : rules) {
        if (rule.broken)
            return rule.message;
    }
    return std::nullopt;
}

bool ProjectGeneratorService::validateForm()
{
    if (const std::optional<QString> problem = formProblem()) {
        _showError(*problem);
        return false;
    }
    return true;
}

QCoro::Task<CreationPlan> ProjectGeneratorService::planCreation()
{
    if (const std::optional<QString> problem = formProblem())
        throw Exception(*problem);
    CreationRun run(m_config, {}, m_verifyWithAnalyze, CreationRun::Mode::plan);
    run.packageVersions = std::exchange(m_packageVersions, {});
    co_await _executeCreationSteps(run);
    co_return run.plan();
}

void ProjectGeneratorService::_showError(const QString &message)
{
    Q_EMIT userMessage({.severity = MessageSeverity::error, .title = textOf(QStringLiteral("error")), .text = message});
}

void ProjectGeneratorService::_handleCreationError(const QString &errorText)
{
    qCWarning(lcGenerator).noquote() << "Project creation failed:" << errorText;
    Q_EMIT userMessage({.severity = MessageSeverity::error,
                        .title = textOf(QStringLiteral("error")),
                        .text = textOf(QStringLiteral("project_creation_failed")) + QStringLiteral(": ") + errorText,
                        .duration = std::chrono::seconds(5)});
}

QCoro::Task<void> ProjectGeneratorService::createProject()
{
    // Two runs into the same folder would overwrite each other's files.
    if (m_running) {
        qCWarning(lcGenerator).noquote() << "A project is already being created; the second request is ignored";
        co_return;
    }
    if (!validateForm())
        co_return;

    m_running = true;
    m_cancelRequested = false;
    m_lastCancelled = false;
    _setReport({});
    setCreating(true);
    setStep(0);

    CreationRun run(m_config, [this](const QString &text) { setProgress(text); }, m_verifyWithAnalyze);
    run.packageVersions = std::exchange(m_packageVersions, {});
    // Only a folder this run made may be removed when it is cancelled.
    const QString projectDirectory = run.projectDirectory();
    const bool folderExisted = QFileInfo::exists(projectDirectory);
    m_activeRun = &run;
    std::optional<QString> failure;
    bool finished = false;
    try {
        co_await _executeCreationSteps(run);
        // Done: a cancel from here on (the screens change now) has nothing to stop.
        finished = true;
        m_activeRun = nullptr;
        _setReport(run.creationReport);
        if (m_callbacks.onComplete)
            m_callbacks.onComplete();
    } catch (const std::exception &error) {
        if (finished || !run.isCancelled())
            failure = errorText(error);
    }
    // A failed run leaves its project behind: what it wrote and what went wrong stay readable.
    if (failure)
        _setReport(run.creationReport);
    m_activeRun = nullptr;
    m_running = false;
    if (!failure && !finished) {
        m_lastCancelled = true;
        if (!folderExisted && !_removeCancelledProject(projectDirectory))
            qCWarning(lcGenerator).noquote() << "Could not remove all of" << projectDirectory;
        qCInfo(lcGenerator).noquote() << "Project creation cancelled";
        setCreating(false);
        Q_EMIT creationCancelled();
        co_return;
    }
    if (failure) {
        try {
            _handleCreationError(*failure);
        } catch (...) {
            setCreating(false);
            throw;
        }
    }
    setCreating(false);
}

QCoro::Task<void> ProjectGeneratorService::_executeCreationSteps(CreationRun &run)
{
    // Built first, so the keyed messages are translated once, at the start.
    QList<CreationStep> steps = {
            {1, textOf(QStringLiteral("step_checking_flutter")), &SdkSteps::checkFlutterInstallation},
            {2, textOf(QStringLiteral("creating_project")), &SdkSteps::createFlutterProject},
            {3, textOf(QStringLiteral("setting_up_structure")), &StructureStep::setupProjectStructure},
            {4, textOf(QStringLiteral("installing_dependencies")), &ManifestStep::addDependencies},
            {5, textOf(QStringLiteral("generating_files")), &EntryFileStep::generateFiles},
    };
    if (run.config.useFlavors)
        steps.append({6, textOf(QStringLiteral("step_generating_flavors")), &FlavorStep::generateFlavors});
    if (!run.config.appLogoPath.isEmpty()) {
        steps.append({7, textOf(QStringLiteral("step_setting_up_logo")), &LogoSteps::setupAppLogo});
        steps.append({8, textOf(QStringLiteral("step_generating_icons")), &LogoSteps::generateAppIcons});
    }
    steps.append({9, textOf(QStringLiteral("step_opening_ide")), &FinishStep::verifyAndOpen});

    for (const CreationStep &step : steps) {
        // A step may go on after its program was stopped; the next one does not start.
        if (run.isCancelled())
            throw Exception(textOf(QStringLiteral("creation_cancelled")));
        // A plan is not the creation the progress screens follow.
        if (!run.isPlanning()) {
            setStep(step.number);
            setProgress(step.message);
        }
        auto action = step.action(run);
        co_await action;
    }
    if (run.isCancelled())
        throw Exception(textOf(QStringLiteral("creation_cancelled")));
}

void ProjectGeneratorService::cancelCreation()
{
    if (!m_activeRun || m_cancelRequested)
        return;
    m_cancelRequested = true;
    qCInfo(lcGenerator).noquote() << "Cancelling the project creation...";
    m_activeRun->cancel();
}

bool ProjectGeneratorService::_removeCancelledProject(const QString &projectDirectory)
{
    return FileUtils::removeTree(projectDirectory);
}

} // namespace vantelo
