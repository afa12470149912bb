#pragma once

#include "app/data/models/project_config.h"
#include "app/modules/create_project_flow/step_controller.h"

namespace vantelo {

// Step 2 of the wizard: the platform groups, kept in the configuration.
class Step2Controller : public StepController
{
    Q_OBJECT

public:
    static inline const QString kPlatformSelection = QStringLiteral("platform_selection");

    using StepController::StepController;

    bool isSelected(PlatformType platform) const;
    void togglePlatform(PlatformType platform);
    bool validateStep();
    void nextStep();
    void previousStep();
};

} // namespace vantelo
