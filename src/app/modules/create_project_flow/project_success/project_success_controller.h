#pragma once

#include "app/data/services/generator/creation_report.h"
#include "app/modules/create_project_flow/step_controller.h"

#include <QString>

namespace vantelo {

// The success screen's values, read from the configuration and the
// generator's report as they are when the screen is built. A clean creation
// returns home on the review step's timer; one with problems leaves through
// goHome().
class ProjectSuccessController : public StepController
{
    Q_OBJECT

public:
    using StepController::StepController;

    QString projectName() const;
    QString projectPath() const;
    // How the creation ended beyond success: failed steps and the analyzer's verdict.
    CreationReport report() const;

    // A fresh configuration, then home.
    void goHome();
};

} // namespace vantelo
