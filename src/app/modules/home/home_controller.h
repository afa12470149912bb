#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// The home screen's controller: no state beyond its life cycle.
class HomeController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
