#pragma once

#include "app/modules/auth/auth_page.h"

#include <memory>

namespace vantelo {

class RegisterController;

// The registration screen.
class RegisterView : public AuthPage
{
    Q_OBJECT

public:
    // Takes the controller that the route's binding registered.
    explicit RegisterView(QWidget *parent = nullptr);
    explicit RegisterView(std::shared_ptr<RegisterController> controller, QWidget *parent = nullptr);

private:
    std::shared_ptr<RegisterController> m_controller;
};

} // namespace vantelo
