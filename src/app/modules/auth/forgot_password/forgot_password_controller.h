#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// Password-reset form.
class ForgotPasswordController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
