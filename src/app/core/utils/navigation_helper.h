#pragma once

#include <QString>

namespace vantelo {

struct NavigationHelper {
    // Shows the route and clears the rest of the history, so "back" never
    // returns to an earlier step.
    static void toNextStep(const QString &route);
};

} // namespace vantelo
