#pragma once

#include <QCoroTask>

namespace vantelo {

class CreationRun;

// Steps 7 and 8: the chosen logo copied into the project, and the launcher
// icons generated from it.
namespace LogoSteps {

QCoro::Task<void> setupAppLogo(CreationRun &run);
QCoro::Task<void> generateAppIcons(CreationRun &run);

} // namespace LogoSteps
} // namespace vantelo
