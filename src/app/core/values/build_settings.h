#pragma once

#include <QString>

namespace vantelo {

// The service addresses and backend identity fixed at build time. The Flutter
// tool's own mirror variables win when set, as users behind a mirror expect.
struct BuildSettings {
    // PUB_HOSTED_URL + "/api" when set, else the built-in registry API address.
    static QString pubApiBaseUrl();
    // FLUTTER_STORAGE_BASE_URL when set, else the built-in catalogue host.
    static QString releasesBaseUrl();
    static QString firestoreBaseUrl();
    static QString identityBaseUrl();
    static QString firebaseProjectId();
    static QString firebaseApiKey();
    static QString firestoreRulesConsoleUrl();
    static QString firestoreApiConsoleUrl();
};

} // namespace vantelo
