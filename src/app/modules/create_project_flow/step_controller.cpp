#include "app/modules/create_project_flow/step_controller.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/project_generator_service.h"

namespace vantelo {

StepController::StepController()
    : m_generator(ServiceRegistry::instance().find<ProjectGeneratorService>())
{
}

void StepController::update(const QStringList &regions)
{
    Q_EMIT regionsRefreshed(regions);
}

namespace {
UserMessage errorMessage(const QString &text)
{
    return {.severity = MessageSeverity::error, .title = textOf(QStringLiteral("error")), .text = text};
}

// The failure's text, nothing when the change went through.
std::optional<QString> failureOf(const std::function<void()> &change)
{
    try {
        change();
        return std::nullopt;
    } catch (...) {
        return StepController::errorText(std::current_exception());
    }
}
} // namespace

void StepController::_showError(const QString &message)
{
    Q_EMIT userMessage(errorMessage(message));
}

QString StepController::errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return textOf(QStringLiteral("unknown_error"));
    }
}

bool StepController::guarded(const QString &prefix, const std::function<void()> &change)
{
    const std::optional<QString> failure = failureOf(change);
    if (failure)
        _showError(prefix + *failure);
    return !failure;
}

void StepController::_navigate(const QString &route)
{
    guarded(textOf(QStringLiteral("navigation_failed")), [&] { NavigationHelper::toNextStep(route); });
}

void StepController::_showErrorAfterScreen(const QString &message)
{
    UserMessages::post(errorMessage(message));
}

bool StepController::guardedAfterScreen(const QString &prefix, const std::function<void()> &change)
{
    const std::optional<QString> failure = failureOf(change);
    if (failure)
        _showErrorAfterScreen(prefix + *failure);
    return !failure;
}

void StepController::_navigateAfterScreen(const QString &route)
{
    guardedAfterScreen(textOf(QStringLiteral("navigation_failed")), [&] { NavigationHelper::toNextStep(route); });
}

} // namespace vantelo
