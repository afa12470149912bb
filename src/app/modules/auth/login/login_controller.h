#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Sign-in form.
class LoginController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
