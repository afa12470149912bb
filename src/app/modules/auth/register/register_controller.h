#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Registration form.
class RegisterController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
