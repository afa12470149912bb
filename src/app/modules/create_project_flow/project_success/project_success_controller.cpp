#include "app/modules/create_project_flow/project_success/project_success_controller.h"

#include "app/data/services/project_generator_service.h"

namespace vantelo {

QString ProjectSuccessController::projectName() const
{
    return generator().config().projectName;
}

QString ProjectSuccessController::projectPath() const
{
    return generator().config().projectPath;
}

} // namespace vantelo
