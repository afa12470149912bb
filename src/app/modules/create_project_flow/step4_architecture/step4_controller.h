#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Step 4 of the wizard: architecture and flavors.
class Step4Controller : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
