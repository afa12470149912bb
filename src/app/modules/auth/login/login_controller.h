#pragma once

#include "app/modules/auth/auth_form_controller.h"

#include <QCoroTask>

namespace vantelo {

// Sign-in form: checks the input, signs in and opens the AI screen.
class LoginController : public AuthFormController
{
    Q_OBJECT

public:
    using AuthFormController::AuthFormController;

    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }

    bool isPasswordHidden() const { return m_passwordHidden; }
    void togglePasswordVisibility();

    QCoro::Task<> signIn();

Q_SIGNALS:
    void passwordHiddenChanged(bool hidden);

private:
    QString m_password;
    bool m_passwordHidden = true;
};

} // namespace vantelo
