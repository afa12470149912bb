#pragma once

#include "app/modules/auth/auth_form_controller.h"

#include <QCoroTask>

namespace vantelo {

// Password-reset form: asks the identity service to mail a reset link.
class ForgotPasswordController : public AuthFormController
{
    Q_OBJECT

public:
    using AuthFormController::AuthFormController;

    QCoro::Task<> sendResetEmail();
    void goBack() { _closeNotificationOrBack(); }
};

} // namespace vantelo
