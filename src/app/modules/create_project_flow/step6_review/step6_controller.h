#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Step 6 of the wizard: review and IDE choice.
class Step6Controller : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
