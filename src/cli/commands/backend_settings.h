#pragma once

#include "app/data/services/firebase_config_service.h"
#include "app/data/services/firebase_rest_auth.h"

namespace vantelo::cli {

// The backend addresses of this build; the test build of the program also
// reads VANTELO_TEST_FIRESTORE_BASE_URL and VANTELO_TEST_IDENTITY_BASE_URL.
FirestoreSettings backendFirestoreSettings();
IdentitySettings backendIdentitySettings();

} // namespace vantelo::cli
