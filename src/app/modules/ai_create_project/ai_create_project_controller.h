#pragma once

#include "app/core/registry/controller.h"

namespace vantelo {

// The AI project workflow.
class AiCreateProjectController : public Controller
{
    Q_OBJECT

public:
    using Controller::Controller;
};

} // namespace vantelo
