#pragma once

#include "app/data/services/firebase_config_service.h"

#include <QCoroTask>

namespace vantelo {

// Loads the remote configuration and registers the process-wide services.
// Returns false (after logging why) when the application cannot start.
QCoro::Task<bool> startUp(FirestoreSettings settings = FirestoreSettings::fromBuild());

} // namespace vantelo
