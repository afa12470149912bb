#pragma once

#include "app/modules/auth/auth_page.h"

#include <memory>

namespace vantelo {

class ForgotPasswordController;

// The password-reset screen.
class ForgotPasswordView : public AuthPage
{
    Q_OBJECT

public:
    // Takes the controller that the route's binding registered.
    explicit ForgotPasswordView(QWidget *parent = nullptr);
    explicit ForgotPasswordView(std::shared_ptr<ForgotPasswordController> controller, QWidget *parent = nullptr);

private:
    std::shared_ptr<ForgotPasswordController> m_controller;
};

} // namespace vantelo
