#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Shows the created project and returns home.
class ProjectSuccessController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
