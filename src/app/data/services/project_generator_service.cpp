#include "app/data/services/project_generator_service.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/process_runner.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/code_base.h"
#include "app/data/services/ide_service.h"
#include "app/data/services/project_file_editors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace vantelo {

namespace {

struct CreationStep {
    int number;
    QString message;
    QCoro::Task<void> (ProjectGeneratorService::*action)();
};

QString join(const QString &directory, const QString &name)
{
    return QDir(directory).filePath(name);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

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

// Folder lists of the architectures, relative to lib.
QStringList foldersFor(ArchitectureType architecture)
{
    switch (architecture) {
    case ArchitectureType::getx:
        return {"app/modules/home/bindings", "app/modules/home/controllers", "app/modules/home/views",
                "app/data/models", "app/data/services", "app/data/providers", "app/routes",
                "app/core/values", "app/core/widgets", "app/core/helpers", "app/core/utliz",
                "app/core/exceptions"};
    case ArchitectureType::bloc:
        return {"bloc", "views", "models", "repositories", "services", "core/constants", "core/widgets"};
    case ArchitectureType::provider:
        return {"providers", "views", "models", "services", "core/constants", "core/widgets"};
    case ArchitectureType::cleanArchitecture:
        return {"data/datasources", "data/repositories", "data/models", "domain/entities",
                "domain/usecases", "domain/repositories", "presentation/pages", "presentation/widgets",
                "presentation/bloc", "core/constants", "core/utils", "core/error"};
    case ArchitectureType::none:
    case ArchitectureType::riverpod:
        break;
    }
    return {"screens", "widgets", "models", "services", "utils"};
}

void createFolders(const QString &base, const QStringList &folders)
{
    for (const QString &folder : folders)
        FileUtils::makePath(join(base, folder));
}

// Copies a folder tree, replacing files that exist; links are skipped.
void copyDirectory(const QString &source, const QString &target)
{
    FileUtils::makePath(target);
    const QFileInfoList entries =
            QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString destination = join(target, entry.fileName());
        if (entry.isDir())
            copyDirectory(entry.filePath(), destination);
        else if (entry.isFile())
            FileUtils::copyFile(entry.filePath(), destination);
    }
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
    if (!ProjectConfig::_isValidPackageName(text))
        return textOf(QStringLiteral("invalid_package_name"));
    return std::nullopt;
}

// ---- Validation and the pipeline ----------------------------------------------

bool ProjectGeneratorService::validateForm()
{
    const std::optional<QString> flavorProblem =
            m_config.useFlavors ? ProjectConfig::_flavorNamesProblem(m_config.flavorNames) : std::nullopt;
    const struct {
        bool broken;
        QString message;
    } rules[] = {
            {m_config.projectName.isEmpty(), textOf(QStringLiteral("project_name_required"))},
            {!m_config.packageName.isEmpty() && validatePackageName(m_config.packageName).has_value(),
             textOf(QStringLiteral("invalid_package_name"))},
            {m_config.projectPath.isEmpty(), textOf(QStringLiteral("path_required"))},
            {m_config.platforms.isEmpty(), textOf(QStringLiteral("select_at_least_one_platform"))},
            {!m_config.isValid(), textOf(QStringLiteral("invalid_project_name"))},
            // Caught here too so the command line stops before `flutter create` does.
            {ProjectConfig::_isReservedProjectName(m_config.projectName),
             textOf(QStringLiteral("reserved_project_name"))},
            // Each flavor becomes a Dart enum value and an Android product flavor.
            {flavorProblem.has_value(), flavorProblem.value_or(QString())},
    };
    for (const auto &rule : rules) {
        if (rule.broken) {
            _showError(rule.message);
            return false;
        }
    }
    return true;
}

void ProjectGeneratorService::_showError(const QString &message)
{
    Q_EMIT errorShown(textOf(QStringLiteral("error")), message, 3000);
}

void ProjectGeneratorService::_handleCreationError(const QString &errorText)
{
    qCWarning(lcGenerator).noquote() << "Project creation failed:" << errorText;
    Q_EMIT errorShown(textOf(QStringLiteral("error")),
                      textOf(QStringLiteral("project_creation_failed")) + QStringLiteral(": ") + errorText, 5000);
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
    m_fvmUnavailable = false;
    setCreating(true);
    setStep(0);

    std::optional<QString> failure;
    try {
        co_await _executeCreationSteps();
        if (m_callbacks.onComplete)
            m_callbacks.onComplete();
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    m_running = false;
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

QCoro::Task<void> ProjectGeneratorService::_executeCreationSteps()
{
    // Built first, so the keyed messages are translated once, at the start.
    QList<CreationStep> steps = {
            {1, QStringLiteral("Checking Flutter installation..."), &ProjectGeneratorService::_checkFlutterInstallation},
            {2, textOf(QStringLiteral("creating_project")), &ProjectGeneratorService::_createFlutterProject},
            {3, textOf(QStringLiteral("setting_up_structure")), &ProjectGeneratorService::_setupProjectStructure},
            {4, textOf(QStringLiteral("installing_dependencies")), &ProjectGeneratorService::_addDependencies},
            {5, textOf(QStringLiteral("generating_files")), &ProjectGeneratorService::_generateFiles},
    };
    if (m_config.useFlavors)
        steps.append({6, QStringLiteral("Generating flavors..."), &ProjectGeneratorService::_generateFlavors});
    if (!m_config.appLogoPath.isEmpty()) {
        steps.append({7, QStringLiteral("Setting up app logo..."), &ProjectGeneratorService::_setupAppLogo});
        steps.append({8, QStringLiteral("Generating app icons for all platforms..."),
                      &ProjectGeneratorService::_generateAppIcons});
    }
    steps.append({9, QStringLiteral("Opening in IDE..."), &ProjectGeneratorService::_openProjectInIDE});

    for (const CreationStep &step : steps) {
        setStep(step.number);
        setProgress(step.message);
        auto action = (this->*step.action)();
        co_await action;
    }
}

QString ProjectGeneratorService::_getProjectDirectory() const
{
    return join(m_config.projectPath, m_config.projectName);
}

QString ProjectGeneratorService::_buildPlatformString(const QList<PlatformType> &platforms)
{
    QStringList parts;
    for (PlatformType platform : platforms)
        parts.append(flutterPlatforms(platform));
    return parts.join(QLatin1Char(','));
}

QString ProjectGeneratorService::_buildOrgParameter(const QString &packageName)
{
    QStringList segments = packageName.split(QLatin1Char('.'));
    if (segments.size() < 2)
        return {};
    segments.removeLast();
    return segments.join(QLatin1Char('.'));
}

bool ProjectGeneratorService::_shouldUseFVM(const QString &flutterVersion)
{
    static const QStringList channels = {QStringLiteral("stable"), QStringLiteral("beta"), QStringLiteral("dev"),
                                         QStringLiteral("master")};
    return !flutterVersion.isEmpty() && !channels.contains(flutterVersion.toLower());
}

QStringList ProjectGeneratorService::_getFlutterCommand() const
{
    if (_shouldUseFVM(m_config.flutterVersion) && !m_fvmUnavailable)
        return {QStringLiteral("fvm"), QStringLiteral("flutter")};
    return {QStringLiteral("flutter")};
}

QCoro::Task<QString> ProjectGeneratorService::_runFlutter(QStringList arguments, QString workingDirectory)
{
    QStringList command = _getFlutterCommand();
    const QString program = command.takeFirst();
    auto running = ProcessRunner::run(program, command + arguments, workingDirectory);
    co_return co_await running;
}

// ---- Steps 1 and 2: the SDK and `flutter create` ----------------------------------

QCoro::Task<void> ProjectGeneratorService::_checkFlutterInstallation()
{
    auto checking = ProcessRunner::run(QStringLiteral("flutter"), {QStringLiteral("--version")}, QString());
    co_await checking;
    if (_shouldUseFVM(m_config.flutterVersion))
        co_await _checkFVMInstallation();
}

QCoro::Task<void> ProjectGeneratorService::_checkFVMInstallation()
{
    try {
        auto checking = ProcessRunner::run(QStringLiteral("fvm"), {QStringLiteral("--version")}, QString());
        co_await checking;
        setProgress(QStringLiteral("FVM detected, will use Flutter ") + m_config.flutterVersion);
    } catch (const std::exception &) {
        setProgress(QStringLiteral(
                "Warning: FVM not installed. Installing FVM is recommended for version management."));
    }
}

QCoro::Task<void> ProjectGeneratorService::_createFlutterProject()
{
    // `flutter create` fills a folder that exists instead of refusing it, and
    // the later steps would overwrite the user's files there.
    const QString projectDirectory = _getProjectDirectory();
    if (QFileInfo::exists(projectDirectory))
        throw Exception(QStringLiteral("Project directory already exists: ") + projectDirectory);

    const bool useFvm = _shouldUseFVM(m_config.flutterVersion);
    if (useFvm)
        co_await _setupFVM();
    co_await _runFlutterCreate();

    // The pin above sits in the parent folder; the project carries its own.
    if (useFvm && !m_fvmUnavailable) {
        try {
            co_await _useFVMVersion(m_config.flutterVersion, projectDirectory);
        } catch (const std::exception &error) {
            setProgress(QStringLiteral("⚠️ Could not pin Flutter %1 in the project: %2")
                                .arg(m_config.flutterVersion, errorText(error)));
        }
    }
}

QCoro::Task<void> ProjectGeneratorService::_setupFVM()
{
    const QString version = m_config.flutterVersion;
    setProgress(QStringLiteral("Preparing Flutter ") + version + QStringLiteral(" with FVM..."));
    try {
        if (co_await _isFVMVersionInstalled(version))
            setProgress(QStringLiteral("✅ Flutter ") + version + QStringLiteral(" already installed"));
        else
            co_await _installFVMVersion(version);
        co_await _useFVMVersion(version, m_config.projectPath);
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << "FVM preparation failed:" << errorText(error);
        setProgress(QStringLiteral("⚠️ FVM not available, using system Flutter..."));
        m_fvmUnavailable = true;
    }
}

bool ProjectGeneratorService::_listsVersion(const QString &fvmListOutput, const QString &version)
{
    if (version.isEmpty())
        return false;
    // A version stands alone: 3.24.1 is not found inside 3.24.10 or 3.24.1-beta.
    const QRegularExpression token(QStringLiteral("(?<![\\w.+-])") + QRegularExpression::escape(version)
                                   + QStringLiteral("(?![\\w.+-])"));
    return token.match(fvmListOutput).hasMatch();
}

QCoro::Task<bool> ProjectGeneratorService::_isFVMVersionInstalled(QString version)
{
    try {
        auto listing = ProcessRunner::run(QStringLiteral("fvm"), {QStringLiteral("list")}, m_config.projectPath);
        const QString output = co_await listing;
        co_return _listsVersion(output, version);
    } catch (const std::exception &) {
        co_return false;
    }
}

std::optional<QString> ProjectGeneratorService::_classifyFvmLine(const QString &line)
{
    const auto containsAny = [&line](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&line](const char *word) { return line.contains(QLatin1String(word)); });
    };
    if (containsAny({"%", "Downloading", "MB"}))
        return QStringLiteral("⬇️ ") + line;
    if (containsAny({"Installing", "Extracting"}))
        return QStringLiteral("📦 ") + line;
    if (containsAny({"Complete", "Success"}))
        return QStringLiteral("✅ ") + line;
    return std::nullopt;
}

QCoro::Task<void> ProjectGeneratorService::_installFVMVersion(QString version)
{
    setProgress(QStringLiteral("⬇️ Downloading Flutter ") + version
                + QStringLiteral("... (This may take a few minutes)"));
    auto installing = ProcessRunner::runStreamed(
            QStringLiteral("fvm"), {QStringLiteral("install"), version}, m_config.projectPath,
            [this](const QString &chunk) {
                const QStringList lines = chunk.trimmed().split(QLatin1Char('\n'));
                for (const QString &line : lines) {
                    if (line.isEmpty())
                        continue;
                    if (const auto report = _classifyFvmLine(line))
                        setProgress(*report);
                }
            },
            [](const QString &chunk) { qCWarning(lcGenerator).noquote() << "FVM Error: " + chunk; });
    const int exitCode = co_await installing;
    if (exitCode != 0)
        throw Exception(QStringLiteral("FVM installation failed with exit code %1").arg(exitCode));
    setProgress(QStringLiteral("✅ Flutter ") + version + QStringLiteral(" installed successfully!"));
}

QCoro::Task<void> ProjectGeneratorService::_useFVMVersion(QString version, QString directory)
{
    setProgress(QStringLiteral("🔧 Configuring project to use Flutter ") + version + QStringLiteral("..."));
    auto pinning = ProcessRunner::run(QStringLiteral("fvm"),
                                      {QStringLiteral("use"), version, QStringLiteral("--force")}, directory);
    co_await pinning;
    setProgress(QStringLiteral("✅ FVM configured successfully"));
}

QCoro::Task<void> ProjectGeneratorService::_runFlutterCreate()
{
    QStringList arguments = {QStringLiteral("create"), m_config.projectName};
    const QString org = _buildOrgParameter(m_config.packageName);
    if (!m_config.packageName.isEmpty() && !org.isEmpty())
        arguments << QStringLiteral("--org") << org;
    arguments << QStringLiteral("--platforms=") + _buildPlatformString(m_config.platforms);
    setProgress(QStringLiteral("Creating Flutter project with ") + m_config.flutterVersion + QStringLiteral("..."));
    auto creating = _runFlutter(arguments, m_config.projectPath);
    co_await creating;
}

// ---- Step 3: folders or the starter template ------------------------------------

QCoro::Task<void> ProjectGeneratorService::_setupProjectStructure()
{
    const QString projectDirectory = _getProjectDirectory();
    if (m_config.architecture == ArchitectureType::getx && m_config.useGetXTemplate)
        _copyGetXTemplate(projectDirectory);
    else
        _createArchitectureStructure(join(projectDirectory, QStringLiteral("lib")));
    co_return;
}

void ProjectGeneratorService::_createArchitectureStructure(const QString &libPath)
{
    createFolders(libPath, foldersFor(m_config.architecture));
}

QString ProjectGeneratorService::_getLocalTemplatePath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const char *candidate : {"/data/flutter_assets/templates/getx_template", "/../../templates/getx_template",
                                  "/templates/getx_template"}) {
        const QString path = dir + QLatin1String(candidate);
        if (QFileInfo(path).isDir())
            return path;
    }
    return QStringLiteral("templates/getx_template");
}

void ProjectGeneratorService::_copyGetXTemplate(const QString &projectDirectory)
{
    const QString templatePath = _getLocalTemplatePath();
    if (!QFileInfo(templatePath).isDir()) {
        createFolders(projectDirectory + QStringLiteral("/lib"), foldersFor(ArchitectureType::getx));
        return;
    }
    setProgress(QStringLiteral("Copying GetX template..."));
    for (const QString &folder : {QStringLiteral("lib"), QStringLiteral("assets")}) {
        const QString source = join(templatePath, folder);
        if (QFileInfo(source).isDir())
            copyDirectory(source, join(projectDirectory, folder));
    }
    _cleanupFlavorFiles(projectDirectory);
    _fixTemplateFlavorReferences(projectDirectory);
    _updatePubspecWithTemplate(projectDirectory);
}

void ProjectGeneratorService::_cleanupFlavorFiles(const QString &projectDirectory)
{
    if (m_config.useFlavors)
        return;
    const QString lib = join(projectDirectory, QStringLiteral("lib"));
    for (const QString &file : {QStringLiteral("main_common.dart"), QStringLiteral("main_dev.dart"),
                               QStringLiteral("main_prod.dart"), QStringLiteral("flavors.dart")}) {
        if (FileUtils::removeFile(join(lib, file)))
            setProgress(QStringLiteral("Removed ") + file);
    }
    const QString mainFile = join(lib, QStringLiteral("main.dart"));
    if (!QFileInfo::exists(mainFile))
        FileUtils::writeText(mainFile, CodeBase::mainGetX(m_config.projectName));
}

void ProjectGeneratorService::_fixTemplateFlavorReferences(const QString &projectDirectory)
{
    const QString appFile = join(projectDirectory, QStringLiteral("lib/my_app.dart"));
    if (!QFileInfo::exists(appFile))
        return;
    const QString text = FileUtils::readText(appFile);
    FileUtils::writeText(appFile, m_config.useFlavors
                                          ? ProjectFileEditors::fixFlavorNames(text)
                                          : ProjectFileEditors::removeFlavorReferences(text, m_config.projectName));
}

void ProjectGeneratorService::_updatePubspecWithTemplate(const QString &projectDirectory)
{
    const QString manifest = join(projectDirectory, QStringLiteral("pubspec.yaml"));
    if (!QFileInfo::exists(manifest))
        return;
    FileUtils::writeText(manifest, ProjectFileEditors::addAssetsSection(FileUtils::readText(manifest)));
}

// ---- Step 4: the manifest and its packages ---------------------------------------

QCoro::Task<void> ProjectGeneratorService::_addDependencies()
{
    const QString projectDirectory = _getProjectDirectory();
    const QString manifest = join(projectDirectory, QStringLiteral("pubspec.yaml"));
    if (!QFileInfo::exists(manifest))
        co_return;

    for (const char *folder : {"assets", "assets/images", "assets/fonts", "assets/icons", "assets/svgs"}) {
        const QString path = join(projectDirectory, QLatin1String(folder));
        FileUtils::makePath(path);
        const QString keep = join(path, QStringLiteral(".gitkeep"));
        if (!QFileInfo::exists(keep))
            FileUtils::writeText(keep, QString());
    }

    auto building = _buildPubspecContent();
    FileUtils::writeText(manifest, co_await building);
    co_await _runPubGet(projectDirectory);
    if (_hasFirebaseFeatures())
        co_await _setupFirebase(projectDirectory);
}

QCoro::Task<QString> ProjectGeneratorService::_buildPubspecContent()
{
    PubspecContent content;
    content.projectName = m_config.projectName;

    for (const QString &line : dependencies(m_config.architecture)) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            setVersion(content.dependencies, line.trimmed(), QStringLiteral("any"));
        else
            setVersion(content.dependencies, line.left(colon).trimmed(), line.mid(colon + 1).split(QLatin1Char(':')).first().trimmed());
    }
    for (auto it = m_config.architecturePackageVersions.cbegin(); it != m_config.architecturePackageVersions.cend(); ++it)
        setVersion(content.dependencies, it.key(), it.value());

    for (const QString &package : m_config.customPackages) {
        const QStringList parts = package.split(QStringLiteral(": "));
        if (parts.size() < 2)
            continue;
        setVersion(content.dependencies, parts[0].trimmed(), parts[1].trimmed());
    }

    struct BuildTool {
        QString name;
        QString fallback;
    };
    QList<BuildTool> tools = {{QStringLiteral("build_runner"), QStringLiteral("^2.4.8")},
                              {QStringLiteral("flutter_gen_runner"), QStringLiteral("^5.4.0")}};
    if (!m_config.appLogoPath.isEmpty())
        tools.append({QStringLiteral("flutter_launcher_icons"), QStringLiteral("^0.13.1")});
    for (const BuildTool &tool : tools) {
        auto looking = _getLatestVersion(tool.name);
        const std::optional<QString> latest = co_await looking;
        setVersion(content.devDependencies, tool.name, latest.value_or(tool.fallback));
    }

    content.sdkConstraint = _getSdkVersionConstraint(m_config.dartSdkVersion);
    content.assets = {QStringLiteral("assets/"), QStringLiteral("assets/images/"), QStringLiteral("assets/fonts/"),
                      QStringLiteral("assets/icons/"), QStringLiteral("assets/svgs/")};
    if (m_config.useGetXTemplate)
        content.extraSections.append(CodeBase::codeGeneratorSection());
    if (!m_config.appLogoPath.isEmpty())
        content.extraSections.append(CodeBase::launcherIconsSection(CodeBase::logoFileName(m_config.appLogoPath)));
    co_return CodeBase::pubspecYaml(content);
}

QCoro::Task<std::optional<QString>> ProjectGeneratorService::_getLatestVersion(QString name)
{
    try {
        const auto registry = ServiceRegistry::instance().find<FlutterPackagesProvider>();
        auto asking = registry->getPackageDetails(name);
        const PubResponse response = co_await asking;
        if (!response.isUsable())
            throw Exception(QStringLiteral("status %1 %2").arg(response.statusCode).arg(response.statusText));
        const auto latest = response.body.find("latest");
        if (latest != response.body.end() && latest->is_object()) {
            const auto version = latest->find("version");
            if (version != latest->end() && version->is_string() && !version->get<std::string>().empty())
                co_return QStringLiteral("^") + QString::fromStdString(version->get<std::string>());
        }
        throw Exception(QStringLiteral("the answer names no latest version"));
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << QStringLiteral("Failed to get latest version for %1: %2")
                                                    .arg(name, errorText(error));
    }
    co_return std::nullopt;
}

QString ProjectGeneratorService::_getSdkVersionConstraint(const QString &dartSdkVersion)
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

QCoro::Task<void> ProjectGeneratorService::_runPubGet(QString projectDirectory)
{
    try {
        auto fetching = _runFlutter({QStringLiteral("pub"), QStringLiteral("get")}, projectDirectory);
        co_await fetching;
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << QStringLiteral("Pub get error: ") + errorText(error);
    }
}

bool ProjectGeneratorService::_hasFirebaseFeatures() const
{
    return std::any_of(m_config.selectedFeatureIds.cbegin(), m_config.selectedFeatureIds.cend(),
                       [](const QString &id) { return id.startsWith(QLatin1String("firebase")); });
}

QCoro::Task<void> ProjectGeneratorService::_setupFirebase(QString projectDirectory)
{
    int exitCode = -1;
    bool toolsAnswered = false;
    try {
        setProgress(QStringLiteral("🔥 Checking Firebase CLI..."));
        auto checking = ProcessRunner::run(QStringLiteral("firebase"), {QStringLiteral("--version")}, projectDirectory);
        co_await checking;
        setProgress(QStringLiteral("🔥 Checking FlutterFire CLI..."));
        try {
            auto activating = ProcessRunner::run(
                    QStringLiteral("dart"),
                    {QStringLiteral("pub"), QStringLiteral("global"), QStringLiteral("activate"),
                     QStringLiteral("flutterfire_cli")},
                    projectDirectory);
            co_await activating;
        } catch (const std::exception &) {
            // Already activated or not needed: `flutterfire` below tells.
        }

        setProgress(QStringLiteral("🔥 Configuring Firebase automatically..."));
        setProgress(QStringLiteral("⚠️ Please complete Firebase setup in the browser/terminal"));
        auto configuring = ProcessRunner::runAttached(QStringLiteral("flutterfire"), {QStringLiteral("configure")},
                                                      projectDirectory);
        exitCode = co_await configuring;
        toolsAnswered = true;
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << "Firebase tools failed:" << errorText(error);
    }

    if (!toolsAnswered) {
        setProgress(QStringLiteral("⚠️ Firebase CLI not found. Creating setup instructions..."));
        _createFirebaseInstructions(projectDirectory);
    } else if (exitCode == 0) {
        setProgress(QStringLiteral("✅ Firebase configured successfully!"));
    } else {
        _createFirebaseInstructions(projectDirectory);
    }
}

void ProjectGeneratorService::_createFirebaseInstructions(const QString &projectDirectory)
{
    setProgress(QStringLiteral("Firebase dependencies added - Manual setup required"));
    FileUtils::writeText(projectDirectory + QStringLiteral("/FIREBASE_SETUP.md"), CodeBase::firebaseSetupInstructions());
}

// ---- Step 5: the entry file -----------------------------------------------------

QCoro::Task<void> ProjectGeneratorService::_generateFiles()
{
    FileUtils::writeText(join(_getProjectDirectory(), QStringLiteral("lib/main.dart")),
                         CodeBase::mainFor(m_config.architecture, m_config.projectName));
    co_return;
}

// ---- Step 6: build flavors ------------------------------------------------------

QCoro::Task<void> ProjectGeneratorService::_generateFlavors()
{
    const QStringList flavors = m_config.flavorNames;
    if (!m_config.useFlavors || flavors.isEmpty())
        co_return;
    const QString projectDirectory = _getProjectDirectory();
    const QString lib = join(projectDirectory, QStringLiteral("lib"));

    FileUtils::writeText(join(lib, QStringLiteral("flavors.dart")), CodeBase::flavorsFile(flavors));
    for (const QString &flavor : flavors)
        FileUtils::writeText(join(lib, QStringLiteral("main_%1.dart").arg(flavor)), CodeBase::flavorMain(flavor));
    const QString mainFile = join(lib, QStringLiteral("main.dart"));
    if (QFileInfo::exists(mainFile)) {
        FileUtils::writeText(mainFile,
                             CodeBase::mainWithFlavors(m_config.projectName, m_config.architecture, flavors));
    }

    const QString vscode = join(projectDirectory, QStringLiteral(".vscode"));
    FileUtils::makePath(vscode);
    FileUtils::writeText(join(vscode, QStringLiteral("launch.json")),
                         CodeBase::launchJson(m_config.projectName, flavors));
    setProgress(QStringLiteral("✅ Created launch.json with flavor configurations"));

    setProgress(QStringLiteral("⚙️ Configuring Android flavors..."));
    _updateAndroidBuildGradle(projectDirectory);
    _updateAndroidManifest(projectDirectory);
    _createFlavorStringResources(projectDirectory);
    co_await _syncGradle(projectDirectory);
    setProgress(QStringLiteral("✅ Android flavors configured automatically!"));
}

void ProjectGeneratorService::_updateAndroidBuildGradle(const QString &projectDirectory)
{
    const QString kotlinFile = join(projectDirectory, QStringLiteral("android/app/build.gradle.kts"));
    const QString groovyFile = join(projectDirectory, QStringLiteral("android/app/build.gradle"));
    bool kotlin = false;
    QString file;
    if (QFileInfo::exists(kotlinFile)) {
        setProgress(QStringLiteral("🔧 Detected Kotlin DSL (build.gradle.kts)"));
        kotlin = true;
        file = kotlinFile;
    } else if (QFileInfo::exists(groovyFile)) {
        setProgress(QStringLiteral("🔧 Detected Groovy (build.gradle)"));
        file = groovyFile;
    } else {
        setProgress(QStringLiteral("⚠️ build.gradle(.kts) not found, skipping Android flavor setup"));
        return;
    }

    const QString text = FileUtils::readText(file);
    if (text.contains(QLatin1String("flavorDimensions"))) {
        setProgress(QStringLiteral("✓ Android flavors already configured"));
        return;
    }
    const QString block = CodeBase::gradleFlavorBlock(m_config.projectName, m_config.flavorNames, kotlin);
    const std::optional<QString> updated = ProjectFileEditors::insertFlavorBlock(text, block);
    if (!updated)
        return;
    FileUtils::writeText(file, *updated);
    setProgress(kotlin ? QStringLiteral("✓ Updated build.gradle.kts with flavors")
                       : QStringLiteral("✓ Updated build.gradle with flavors"));
}

void ProjectGeneratorService::_updateAndroidManifest(const QString &projectDirectory)
{
    const QString file = join(projectDirectory, QStringLiteral("android/app/src/main/AndroidManifest.xml"));
    if (!QFileInfo::exists(file)) {
        setProgress(QStringLiteral("⚠️ AndroidManifest.xml not found"));
        return;
    }
    const QString text = FileUtils::readText(file);
    if (text.contains(QLatin1String("@string/app_name"))) {
        setProgress(QStringLiteral("✓ AndroidManifest.xml already configured"));
        return;
    }
    FileUtils::writeText(file, ProjectFileEditors::useAppNameResource(text));
    setProgress(QStringLiteral("✓ Updated AndroidManifest.xml to use flavor-specific app names"));
}

void ProjectGeneratorService::_createFlavorStringResources(const QString &projectDirectory)
{
    setProgress(QStringLiteral("📝 Creating string resources for flavors..."));
    for (const QString &flavor : m_config.flavorNames) {
        const QString folder = join(projectDirectory, QStringLiteral("android/app/src/%1/res/values").arg(flavor));
        FileUtils::makePath(folder);
        FileUtils::writeText(join(folder, QStringLiteral("strings.xml")),
                             CodeBase::flavorStringsXml(CodeBase::flavorDisplayName(m_config.projectName, flavor)));
    }
    setProgress(QStringLiteral("✓ Created string resources for %1 flavors").arg(m_config.flavorNames.size()));
}

QCoro::Task<void> ProjectGeneratorService::_syncGradle(QString projectDirectory)
{
    setProgress(QStringLiteral("🔄 Syncing Gradle..."));
    try {
        auto syncing = _runFlutter({QStringLiteral("pub"), QStringLiteral("get")}, projectDirectory);
        co_await syncing;
        setProgress(QStringLiteral("✓ Gradle synced successfully"));
    } catch (const std::exception &) {
        setProgress(QStringLiteral("⚠️ Gradle sync completed with warnings (safe to ignore)"));
    }
}

// ---- Steps 7 to 9: logo, icons, IDE ---------------------------------------------

QCoro::Task<void> ProjectGeneratorService::_setupAppLogo()
{
    setProgress(QStringLiteral("📸 Copying app logo to project..."));
    try {
        const QString images = join(_getProjectDirectory(), QStringLiteral("assets/images"));
        FileUtils::makePath(images);
        FileUtils::copyFile(m_config.appLogoPath, join(images, CodeBase::logoFileName(m_config.appLogoPath)));
        setProgress(QStringLiteral("✅ App logo copied successfully"));
    } catch (const std::exception &error) {
        setProgress(QStringLiteral("⚠️ Failed to copy logo: ") + errorText(error));
        throw Exception(QStringLiteral("Logo setup failed: ") + errorText(error));
    }
    co_return;
}

QCoro::Task<void> ProjectGeneratorService::_generateAppIcons()
{
    try {
        setProgress(QStringLiteral("🎨 Generating app icons for Android and iOS..."));
        setProgress(QStringLiteral("⏳ This may take a few moments..."));
        try {
            auto generating = _runFlutter(
                    {QStringLiteral("pub"), QStringLiteral("run"), QStringLiteral("flutter_launcher_icons")},
                    _getProjectDirectory());
            co_await generating;
            setProgress(QStringLiteral("✅ App icons generated successfully for all platforms!"));
        } catch (const ProcessException &) {
            setProgress(QStringLiteral("⚠️ Icon generation encountered an issue. You can run this manually later:"));
            setProgress(QStringLiteral("   Run: flutter pub run flutter_launcher_icons"));
        }
    } catch (const std::exception &error) {
        setProgress(QStringLiteral("⚠️ Icon generation step skipped: ") + errorText(error));
    }
}

QCoro::Task<void> ProjectGeneratorService::_openProjectInIDE()
{
    QString path = _getProjectDirectory();
    if (!QFileInfo(path).isDir()) {
        qCWarning(lcGenerator).noquote() << QStringLiteral("Project directory does not exist: ") + path;
        path = m_config.projectPath;
    }
    IDEService ide;
    auto opening = ide.openProjectInIDE(path, m_config.ideOption);
    co_await opening;
    setProgress(QStringLiteral("✅ Project created successfully!"));
}

} // namespace vantelo
