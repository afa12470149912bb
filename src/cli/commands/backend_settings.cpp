#include "cli/commands/backend_settings.h"

namespace vantelo::cli {

FirestoreSettings backendFirestoreSettings()
{
    FirestoreSettings settings = FirestoreSettings::fromBuild();
#ifdef VANTELO_TEST_OVERRIDES
    // Only the test build of the program: lets tests point it at a local backend.
    if (qEnvironmentVariableIsSet("VANTELO_TEST_FIRESTORE_BASE_URL"))
        settings.baseUrl = qEnvironmentVariable("VANTELO_TEST_FIRESTORE_BASE_URL");
#endif
    return settings;
}

IdentitySettings backendIdentitySettings()
{
    IdentitySettings settings = IdentitySettings::fromBuild();
#ifdef VANTELO_TEST_OVERRIDES
    if (qEnvironmentVariableIsSet("VANTELO_TEST_IDENTITY_BASE_URL"))
        settings.baseUrl = qEnvironmentVariable("VANTELO_TEST_IDENTITY_BASE_URL");
#endif
    return settings;
}

} // namespace vantelo::cli
