#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Shows the progress of a running creation.
class CreatingProjectController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
