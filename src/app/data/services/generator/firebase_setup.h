#pragma once

#include "app/data/models/project_config.h"

#include <QCoroTask>

namespace vantelo {

class CreationRun;

// The Firebase tools run at the end of step 4 when a Firebase feature is
// chosen; without them the project gets written setup instructions.
namespace FirebaseSetup {

bool hasFirebaseFeatures(const ProjectConfig &config);
QCoro::Task<void> setupFirebase(CreationRun &run);

} // namespace FirebaseSetup
} // namespace vantelo
