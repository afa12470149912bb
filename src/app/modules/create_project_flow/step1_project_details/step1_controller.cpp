#include "app/modules/create_project_flow/step1_project_details/step1_controller.h"

#include "app/core/values/localization/app_translations.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"
#include "app/shell/file_chooser.h"
#include "app/shell/notifications.h"

#include <QPointer>

namespace vantelo {

Step1Controller::Step1Controller()
{
    _initializeFields();
}

void Step1Controller::_initializeFields()
{
    guarded(QStringLiteral("Failed to initialize: "), [this] {
        projectNameText = generator().config().projectName;
        packageNameText = generator().config().packageName;
    });
}

void Step1Controller::updateProjectName(const QString &text)
{
    if (guarded(QStringLiteral("Failed to update project name: "), [&] {
            generator().updateProjectName(text);
            projectNameText = generator().config().projectName;
        }))
        update({kProjectName});
}

void Step1Controller::updatePackageName(const QString &text)
{
    if (guarded(QStringLiteral("Failed to update package name: "), [&] {
            generator().updatePackageName(text);
            packageNameText = text; // the field keeps what was typed
        }))
        update({kPackageName});
}

void Step1Controller::updateProjectPath(const QString &path)
{
    if (guarded(QStringLiteral("Failed to update path: "), [&] { generator().updateProjectPath(path); }))
        update({kProjectPath});
}

QString Step1Controller::validateProjectName(const QString &text) const
{
    try {
        return generator().validateProjectName(text).value_or(QString());
    } catch (...) {
        return QStringLiteral("Validation error: ") + errorText(std::current_exception());
    }
}

QString Step1Controller::validatePackageName(const QString &text) const
{
    try {
        return generator().validatePackageName(text).value_or(QString());
    } catch (...) {
        return QStringLiteral("Validation error: ") + errorText(std::current_exception());
    }
}

bool Step1Controller::validateStep()
{
    bool valid = false;
    guarded(QStringLiteral("Validation failed: "), [&] {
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
        auto choosing = chooser->chooseFile(Notifications::host(), QStringLiteral("Select App Logo"),
                                            QStringLiteral("Images (*.bmp *.gif *.jpeg *.jpg *.png)"));
        const std::optional<QString> path = co_await choosing;
        if (!self || !path)
            co_return;
        generator().updateAppLogoPath(*path);
        update({kAppLogo});
    } catch (...) {
        if (self)
            _showError(QStringLiteral("Failed to select logo: ") + errorText(std::current_exception()));
    }
}

void Step1Controller::removeAppLogo()
{
    if (guarded(QStringLiteral("Failed to remove logo: "), [this] { generator().updateAppLogoPath(QString()); }))
        update({kAppLogo});
}

QString Step1Controller::logoFileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('\\'));
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace vantelo
