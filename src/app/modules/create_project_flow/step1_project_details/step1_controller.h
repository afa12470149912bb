#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Step 1 of the wizard: project details.
class Step1Controller : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
