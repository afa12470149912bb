#pragma once

#include "app/shell/navigator.h"

namespace vantelo {

// The route table: thirteen named routes, each with its screen, binding and transition.
struct AppPages {
    static const QList<RouteDefinition> &routes();
};

} // namespace vantelo
