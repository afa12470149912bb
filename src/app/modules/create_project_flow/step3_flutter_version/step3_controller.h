#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Step 3 of the wizard: SDK version.
class Step3Controller : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
