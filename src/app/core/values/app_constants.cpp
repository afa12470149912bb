#include "app/core/values/app_constants.h"

#include "app/data/services/firebase_config_service.h"

namespace vantelo {

QString AppConstants::groqApiKey() { return FirebaseConfigService::instance()->groqApiKey(); }
QString AppConstants::groqBaseUrl() { return FirebaseConfigService::instance()->groqBaseUrl(); }
QString AppConstants::geminiApiKey() { return FirebaseConfigService::instance()->geminiApiKey(); }
QString AppConstants::geminiBaseUrl() { return FirebaseConfigService::instance()->geminiBaseUrl(); }
QString AppConstants::supportUrl() { return FirebaseConfigService::instance()->supportUrl(); }

} // namespace vantelo
