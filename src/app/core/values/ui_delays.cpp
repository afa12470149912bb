#include "app/core/values/ui_delays.h"

namespace vantelo {

namespace {
UiDelays s_delays;
} // namespace

const UiDelays &UiDelays::current()
{
    return s_delays;
}

void UiDelays::setForTests(const UiDelays &delays)
{
    s_delays = delays;
}

} // namespace vantelo
