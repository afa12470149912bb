#include "app/core/utils/navigation_helper.h"

#include "app/shell/navigator.h"

namespace vantelo {

void NavigationHelper::toNextStep(const QString &route)
{
    if (Navigator *navigator = Navigator::instance())
        navigator->offAllNamed(route);
}

} // namespace vantelo
