#pragma once

#include "app/modules/create_project_flow/step_controller.h"

#include <QString>

namespace vantelo {

// The success screen's values, read from the configuration as it is when the
// screen is built. The return home belongs to the review step.
class ProjectSuccessController : public StepController
{
    Q_OBJECT

public:
    using StepController::StepController;

    QString projectName() const;
    QString projectPath() const;
};

} // namespace vantelo
