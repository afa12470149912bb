#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Step 5 of the wizard: packages.
class Step5Controller : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
