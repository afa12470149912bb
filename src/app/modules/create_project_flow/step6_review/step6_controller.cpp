#include "app/modules/create_project_flow/step6_review/step6_controller.h"

#include "app/core/utils/navigation_helper.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/values/ui_delays.h"
#include "app/data/providers/preset_store.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"

#include <QPointer>
#include <QTimer>

namespace vantelo {

namespace {

bool isEditor(IDEOption option)
{
    return option == IDEOption::vscode || option == IDEOption::androidStudio || option == IDEOption::cursor;
}

} // namespace

Step6Controller::Step6Controller()
    : m_ideService(std::make_shared<IDEService>())
{
    _setupCallbacks();
    _detectIDEs();
}

Step6Controller::~Step6Controller()
{
    // A probe still running (an editor that hangs on --version) ends with the screen.
    m_ideService->stopPrograms();
}

std::optional<DetectedIDE> Step6Controller::getDetectedIDE(IDEOption option) const
{
    for (const DetectedIDE &entry : detectedIDEs) {
        if (entry.ide == option)
            return entry;
    }
    return std::nullopt;
}

void Step6Controller::updateIDEOption(IDEOption option)
{
    if (guarded(textOf(QStringLiteral("failed_update_ide")), [&] { generator().updateIDEOption(option); }))
        update({kIdeSelection});
}

bool Step6Controller::verifyWithAnalyze() const
{
    return generator().verifyWithAnalyze();
}

void Step6Controller::setVerifyWithAnalyze(bool verify)
{
    generator().setVerifyWithAnalyze(verify);
}

QCoro::Task<void> Step6Controller::createProject()
{
    // The screen is replaced by the creating screen while this runs; only
    // the process-wide generator is used after the wait.
    ProjectGeneratorService &service = generator();
    std::exception_ptr escaped;
    try {
        auto creation = service.createProject();
        co_await creation;
    } catch (...) {
        escaped = std::current_exception();
    }
    if (escaped) {
        _showErrorAfterScreen(textOf(QStringLiteral("failed_create_project")) + errorText(escaped));
        _navigateAfterScreen(Routes::step1);
    }
}

void Step6Controller::previousStep()
{
    _navigate(Routes::step5);
}

void Step6Controller::_setupCallbacks()
{
    guarded(textOf(QStringLiteral("failed_setup_callbacks")), [&] {
        // These outlive the screen: they hold nothing of it.
        const QPointer<ProjectGeneratorService> service(&generator());
        generator().setCallbacks(
            [service] {
                _navigateAfterScreen(Routes::projectSuccess);
                // With problems the user needs time to read them: the
                // success screen offers the way home instead.
                if (!service || service->lastReport().hasProblems())
                    return;
                QTimer::singleShot(UiDelays::current().returnHomeAfterCreation, service.data(), [service] {
                    if (service)
                        _resetAndGoToStart(*service);
                });
            },
            [](bool creating) {
                if (creating)
                    _navigateAfterScreen(Routes::creatingProject);
            });
    });
}

void Step6Controller::_resetAndGoToStart(ProjectGeneratorService &generator)
{
    guardedAfterScreen(textOf(QStringLiteral("failed_reset")), [&] {
        generator.resetConfig();
        NavigationHelper::toNextStep(Routes::home);
    });
}

QCoro::Task<void> Step6Controller::_detectIDEs()
{
    const QPointer<Step6Controller> self(this);
    const std::shared_ptr<IDEService> service = m_ideService;
    isDetectingIDEs = true;
    update({kIdeSelection});

    std::exception_ptr failure;
    try {
        auto detection = service->detectAvailableIDEs();
        QList<DetectedIDE> found = co_await detection;
        if (!self)
            co_return;
        detectedIDEs = std::move(found);

        // A stored editor that is not installed gives way to the first one
        // that is, else to the file explorer.
        const std::optional<DetectedIDE> current = getDetectedIDE(generator().config().ideOption);
        if (!current || !current->isInstalled) {
            IDEOption fallback = IDEOption::fileExplorer;
            for (const DetectedIDE &entry : std::as_const(detectedIDEs)) {
                if (entry.isInstalled && isEditor(entry.ide)) {
                    fallback = entry.ide;
                    break;
                }
            }
            generator().updateIDEOption(fallback);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    isDetectingIDEs = false;
    update({kIdeSelection});
    if (failure)
        _showError(textOf(QStringLiteral("failed_detect_ides")) + errorText(failure));
}

// ---- review rows ------------------------------------------------------------

QString Step6Controller::architectureDisplayName(ArchitectureType architecture)
{
    switch (architecture) {
    case ArchitectureType::none:
        return textOf(QStringLiteral("none"));
    case ArchitectureType::getx:
        return QStringLiteral("GetX");
    case ArchitectureType::bloc:
        return QStringLiteral("BLoC");
    case ArchitectureType::provider:
        return QStringLiteral("Provider");
    case ArchitectureType::riverpod:
        return QStringLiteral("Riverpod");
    case ArchitectureType::cleanArchitecture:
        return textOf(QStringLiteral("clean_architecture"));
    }
    return {};
}

QString Step6Controller::platformLabel(PlatformType platform)
{
    switch (platform) {
    case PlatformType::mobile:
        return textOf(QStringLiteral("platform_mobile_label"));
    case PlatformType::desktop:
        return textOf(QStringLiteral("platform_desktop_label"));
    case PlatformType::web:
        return QStringLiteral("Web");
    }
    return {};
}

QList<Step6Controller::ReviewItem> Step6Controller::projectDetailItems(const ProjectConfig &config)
{
    const auto orNotSet = [](const QString &value, const QString &fallback) {
        return value.isEmpty() ? fallback : value;
    };
    return {
        {textOf(QStringLiteral("project_name")), orNotSet(config.projectName, textOf(QStringLiteral("not_set")))},
        {textOf(QStringLiteral("review_package_name")),
         orNotSet(config.packageName, textOf(QStringLiteral("not_set_default")))},
        {textOf(QStringLiteral("review_path")), orNotSet(config.projectPath, textOf(QStringLiteral("not_set")))},
    };
}

QList<Step6Controller::ReviewItem> Step6Controller::platformItems(const ProjectConfig &config)
{
    QList<ReviewItem> items;
    for (PlatformType platform : config.platforms)
        items.append({QString(), platformLabel(platform)});
    return items;
}

QList<Step6Controller::ReviewItem> Step6Controller::flutterItems(const ProjectConfig &config)
{
    return {
        {textOf(QStringLiteral("flutter_version")),
         config.flutterOnPath && config.flutterVersion.isEmpty() ? textOf(QStringLiteral("flutter_on_path"))
                                                                 : config.flutterVersion},
        {textOf(QStringLiteral("review_architecture")), architectureDisplayName(config.architecture)},
    };
}

QList<Step6Controller::ReviewItem> Step6Controller::flavorItems(const ProjectConfig &config)
{
    QList<ReviewItem> items;
    for (const QString &name : config.flavorNames)
        items.append({QString(), name});
    return items;
}

QList<Step6Controller::ReviewItem> Step6Controller::architecturePackageItems(const ProjectConfig &config)
{
    const QString suffix = textOf(QStringLiteral("required_by_suffix")).arg(architectureDisplayName(config.architecture));
    const QStringList lines = dependencies(config.architecture);
    QList<ReviewItem> items;
    for (const QString &name : requiredPackageNames(config.architecture)) {
        const QString stored = config.architecturePackageVersions.value(name);
        if (!stored.isEmpty()) {
            items.append({name, stored});
            continue;
        }
        // The manifest line of the same name gives the default version; a
        // required name may have none (riverpod's line is flutter_riverpod).
        QString version;
        for (const QString &line : lines) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon >= 0 && line.left(colon).trimmed() == name) {
                version = line.mid(colon + 1).trimmed();
                break;
            }
        }
        items.append({name, version + suffix});
    }
    return items;
}

QList<Step6Controller::ReviewItem> Step6Controller::customPackageItems(const ProjectConfig &config)
{
    QList<ReviewItem> items;
    for (const QString &entry : config.customPackages) {
        const QStringList pieces = entry.split(QStringLiteral(": "));
        items.append({pieces.value(0), pieces.value(1)});
    }
    return items;
}

QString Step6Controller::savePreset(const QString &name)
{
    const QString saved = PresetStore().save(name, generator().config());
    UserMessages::post({.severity = MessageSeverity::success,
                        .title = textOf(QStringLiteral("preset_saved_title")),
                        .text = textOf(QStringLiteral("preset_saved")).arg(saved)});
    return saved;
}

bool Step6Controller::presetExists(const QString &name) const
{
    return PresetStore().contains(name);
}

} // namespace vantelo
