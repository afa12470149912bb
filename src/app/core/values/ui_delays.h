#pragma once

#include <chrono>

namespace vantelo {

// The interface's fixed waits, named in one place so that tests can shorten
// them instead of sitting through them.
struct UiDelays {
    // How long a copy button says "Copied!" after a tap.
    std::chrono::milliseconds copyFeedback{2000};
    // From the success screen back home after a clean wizard creation.
    std::chrono::milliseconds returnHomeAfterCreation{3000};
    // Back home after the AI screen created its project.
    std::chrono::milliseconds returnHomeAfterAiCreation{2000};

    static const UiDelays &current();
    // For tests only; UiDelays{} puts the real waits back.
    static void setForTests(const UiDelays &delays);
};

} // namespace vantelo
