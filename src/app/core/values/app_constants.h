#pragma once

#include <QString>

namespace vantelo {

// Shortcuts to the registered configuration service's values; they raise the
// same errors as its getters.
struct AppConstants {
    static QString groqApiKey();
    static QString groqBaseUrl();
    static QString geminiApiKey();
    static QString geminiBaseUrl();
    static QString supportUrl();
};

} // namespace vantelo
