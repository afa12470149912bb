/*
 * Reads and changes the chosen platforms directly in the generator's configuration, so this step
 * keeps no copy of its own, and moves on to step 3 only when that set is not empty.
 */
#include "app/modules/create_project_flow/step2_platforms/step2_controller.h"

#include "app/core/values/localization/app_translations.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"

namespace vantelo {

bool Step2Controller::isSelected(PlatformType platform) const
{
    return generator().config().platforms.contains(platform);
}

void Step2Controller::togglePlatform(PlatformType platform)
{
    if (guarded(textOf(QStringLiteral("failed_toggle_platform")), [&] { generator().togglePlatform(platform); }))
        update({kPlatformSelection});
}

bool Step2Controller::validateStep()
{
    bool valid = false;
    // The result starts as false, so a check that stops before assigning it keeps the user on this
    // step.
    guarded(textOf(QStringLiteral("validation_failed")), [&] {
        valid = !generator().config().platforms.isEmpty();
        if (!valid)
            _showError(textOf(QStringLiteral("select_at_least_one_platform")));
    });
    return valid;
}

void Step2Controller::nextStep()
{
    if (validateStep())
        _navigate(Routes::step3);
}

void Step2Controller::previousStep()
{
    _navigate(Routes::step1);
}

} // namespace vantelo
