#pragma once

#include <QCoroTask>

namespace vantelo {

class CreationRun;

// Step 6: one build variant per flavor name: the Dart entry files, VS Code
// launch configurations, and Android's product flavors and app names.
namespace FlavorStep {

QCoro::Task<void> generateFlavors(CreationRun &run);

} // namespace FlavorStep
} // namespace vantelo
