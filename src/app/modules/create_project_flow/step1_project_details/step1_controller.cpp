#include "app/modules/create_project_flow/step1_project_details/step1_controller.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/models/preset.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"
#include "app/shell/file_chooser.h"
#include "app/shell/notifications.h"

#include <QFileInfo>
#include <QPointer>

namespace vantelo {

Step1Controller::Step1Controller()
{
    _initializeFields();
}

void Step1Controller::_initializeFields()
{
    guarded(textOf(QStringLiteral("failed_initialize")), [this] {
        projectNameText = generator().config().projectName;
        packageNameText = generator().config().packageName;
    });
}

void Step1Controller::updateProjectName(const QString &text)
{
    if (guarded(textOf(QStringLiteral("failed_update_project_name")), [&] {
            generator().updateProjectName(text);
            projectNameText = generator().config().projectName;
            if (!m_presetPackagePrefix.isEmpty()) {
                generator().updatePackageName(Preset::packageNameFor(m_presetPackagePrefix, projectNameText));
                packageNameText = generator().config().packageName;
            }
        }))
        update(m_presetPackagePrefix.isEmpty() ? QStringList{kProjectName} : QStringList{kProjectName, kPackageName});
}

void Step1Controller::updatePackageName(const QString &text)
{
    if (guarded(textOf(QStringLiteral("failed_update_package_name")), [&] {
            // A package name typed by hand no longer follows the project name.
            if (text != Preset::packageNameFor(m_presetPackagePrefix, generator().config().projectName))
                m_presetPackagePrefix.clear();
            generator().updatePackageName(text);
            packageNameText = text; // the field keeps what was typed
        }))
        update({kPackageName});
}

void Step1Controller::updateProjectPath(const QString &path)
{
    if (guarded(textOf(QStringLiteral("failed_update_path")), [&] { generator().updateProjectPath(path); }))
        update({kProjectPath});
}

QString Step1Controller::validateProjectName(const QString &text) const
{
    try {
        return generator().validateProjectName(text).value_or(QString());
    } catch (...) {
        return textOf(QStringLiteral("validation_error")) + errorText(std::current_exception());
    }
}

QString Step1Controller::validatePackageName(const QString &text) const
{
    try {
        return generator().validatePackageName(text).value_or(QString());
    } catch (...) {
        return textOf(QStringLiteral("validation_error")) + errorText(std::current_exception());
    }
}

bool Step1Controller::validateStep()
{
    bool valid = false;
    guarded(textOf(QStringLiteral("validation_failed")), [&] {
        const ProjectConfig &config = generator().config();
        if (config.projectName.isEmpty()) {
            _showError(textOf(QStringLiteral("project_name_required")));
            return;
        }
        if (const QString problem = validateProjectName(config.projectName); !problem.isEmpty()) {
            _showError(problem);
            return;
        }
        if (config.projectPath.isEmpty()) {
            _showError(textOf(QStringLiteral("path_required")));
            return;
        }
        valid = true;
    });
    return valid;
}

void Step1Controller::nextStep()
{
    if (validateStep())
        _navigate(Routes::step2);
}

QCoro::Task<void> Step1Controller::selectAppLogo()
{
    const QPointer<Step1Controller> self(this);
    try {
        auto chooser = FileChooser::instance();
        auto choosing = chooser->chooseFile(Notifications::host(), textOf(QStringLiteral("select_app_logo")),
                                            QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
        const std::optional<QString> path = co_await choosing;
        if (!self || !path)
            co_return;
        // Refused here, before the preview reads it: a FIFO would hang the window.
        FileUtils::openRegularFile(*path);
        generator().updateAppLogoPath(*path);
        update({kAppLogo});
    } catch (...) {
        if (self)
            _showError(textOf(QStringLiteral("failed_select_logo")) + errorText(std::current_exception()));
    }
}

void Step1Controller::removeAppLogo()
{
    if (guarded(textOf(QStringLiteral("failed_remove_logo")), [this] { generator().updateAppLogoPath(QString()); }))
        update({kAppLogo});
}

QList<PresetEntry> Step1Controller::savedPresets() const
{
    return PresetStore().list();
}

QCoro::Task<void> Step1Controller::applyPreset(QString filePath, QString presetName)
{
    const QPointer<Step1Controller> self(this);
    std::exception_ptr failure;
    try {
        PresetLoad preset = Preset::load(filePath);
        if (!preset.config.flutterVersion.isEmpty()) {
            isApplyingPreset = true;
            update({kPreset});
            const auto provider = ServiceRegistry::instance().find<FlutterVersionProvider>();
            std::optional<QList<Release>> catalogue;
            try {
                auto fetching = provider->getFlutterVersionsOrSaved();
                catalogue = (co_await fetching).catalogue.releases;
            } catch (const std::exception &) {
                // Neither network nor copy: the version goes to step 3 as if typed by hand.
            }
            if (!self)
                co_return;
            isApplyingPreset = false;
            if (catalogue)
                Preset::checkSdk(preset, *catalogue);
        }
        Preset::applyTo(generator().config(), preset);
        m_presetPackagePrefix = preset.packagePrefix;
        packageNameText = generator().config().packageName;
        appliedPresetName = presetName;
        presetSkipped = preset.skipped;
        update({kPackageName, kPreset});

        QStringList lines{presetSkipped.isEmpty() ? textOf(QStringLiteral("preset_applied")).arg(presetName)
                                                  : textOf(QStringLiteral("preset_applied_with_skips")).arg(presetName)};
        lines << presetSkipped;
        UserMessages::post({.severity = presetSkipped.isEmpty() ? MessageSeverity::success : MessageSeverity::warning,
                            .title = textOf(QStringLiteral("preset_applied_title")),
                            .text = lines.join(QLatin1Char('\n')),
                            .duration = std::chrono::milliseconds(presetSkipped.isEmpty() ? 3000 : 8000)});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self) {
        isApplyingPreset = false;
        update({kPreset});
        _showError(textOf(QStringLiteral("preset_load_failed")) + QStringLiteral(": ") + errorText(failure));
    }
}

QCoro::Task<void> Step1Controller::openPresetFile()
{
    const QPointer<Step1Controller> self(this);
    std::optional<QString> path;
    try {
        auto chooser = FileChooser::instance();
        auto choosing = chooser->chooseFile(Notifications::host(), textOf(QStringLiteral("start_from_preset")),
                                            textOf(QStringLiteral("preset_file_filter")));
        path = co_await choosing;
    } catch (...) {
        if (self)
            _showError(textOf(QStringLiteral("preset_load_failed")) + QStringLiteral(": ")
                       + errorText(std::current_exception()));
        co_return;
    }
    if (!self || !path)
        co_return;
    auto applying = applyPreset(*path, QFileInfo(*path).completeBaseName());
    co_await applying;
}

void Step1Controller::continueWithPreset()
{
    if (!validateStep())
        return;
    const ProjectConfig &config = generator().config();
    if (config.platforms.isEmpty())
        _navigate(Routes::step2);
    else if (config.flutterVersion.isEmpty() && !config.flutterOnPath)
        _navigate(Routes::step3);
    else
        _navigate(Routes::step6);
}

QString Step1Controller::logoFileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace vantelo
