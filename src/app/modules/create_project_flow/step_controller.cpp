#include "app/modules/create_project_flow/step_controller.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/project_generator_service.h"
#include "app/shell/notifications.h"

namespace vantelo {

StepController::StepController()
    : m_generator(ServiceRegistry::instance().find<ProjectGeneratorService>())
{
}

void StepController::update(const QStringList &regions)
{
    Q_EMIT regionsRefreshed(regions);
}

void StepController::_showError(const QString &message)
{
    Notifications::show(Notification::error(textOf(QStringLiteral("error")), message));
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
        return QStringLiteral("Unknown error");
    }
}

bool StepController::guarded(const QString &prefix, const std::function<void()> &change)
{
    try {
        change();
        return true;
    } catch (...) {
        _showError(prefix + errorText(std::current_exception()));
        return false;
    }
}

void StepController::_navigate(const QString &route)
{
    guarded(QStringLiteral("Navigation failed: "), [&] { NavigationHelper::toNextStep(route); });
}

} // namespace vantelo
