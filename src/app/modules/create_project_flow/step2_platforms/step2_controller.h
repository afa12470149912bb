#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Step 2 of the wizard: platforms.
class Step2Controller : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
