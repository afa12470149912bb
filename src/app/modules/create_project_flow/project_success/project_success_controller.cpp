#include "app/modules/create_project_flow/project_success/project_success_controller.h"

#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step6_review/step6_controller.h"

namespace vantelo {

QString ProjectSuccessController::projectName() const
{
    return generator().config().projectName;
}

QString ProjectSuccessController::projectPath() const
{
    return generator().config().projectPath;
}

CreationReport ProjectSuccessController::report() const
{
    return generator().lastReport();
}

void ProjectSuccessController::goHome()
{
    // The same way out as the timed return after a clean creation.
    Step6Controller::_resetAndGoToStart(generator());
}

} // namespace vantelo
