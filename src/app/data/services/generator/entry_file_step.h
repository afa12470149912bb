#pragma once

#include <QCoroTask>

namespace vantelo {

class CreationRun;

// Step 5: lib/main.dart for the architecture, and a smoke test that fits it
// in place of the counter test `flutter create` wrote.
namespace EntryFileStep {

QCoro::Task<void> generateFiles(CreationRun &run);

} // namespace EntryFileStep
} // namespace vantelo
