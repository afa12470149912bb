#pragma once

#include "app/modules/auth/auth_form_controller.h"

#include <QCoroTask>

namespace vantelo {

// Registration form: checks the input, creates the account (which signs it
// in) and returns to the home screen.
class RegisterController : public AuthFormController
{
    Q_OBJECT

public:
    using AuthFormController::AuthFormController;

    QString validateConfirmPassword(const QString &value) const;

    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString &password) { m_confirmPassword = password; }

    bool isPasswordHidden() const { return m_passwordHidden; }
    bool isConfirmPasswordHidden() const { return m_confirmPasswordHidden; }
    void togglePasswordVisibility();
    void toggleConfirmPasswordVisibility();

    // "register" itself is a C++ keyword.
    QCoro::Task<> registerAccount();
    void goToLogin() { _closeNotificationOrBack(); }

Q_SIGNALS:
    void passwordHiddenChanged(bool hidden);
    void confirmPasswordHiddenChanged(bool hidden);

private:
    QString m_password;
    QString m_confirmPassword;
    bool m_passwordHidden = true;
    bool m_confirmPasswordHidden = true;
};

} // namespace vantelo
