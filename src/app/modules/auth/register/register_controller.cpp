#include "app/modules/auth/register/register_controller.h"

#include "app/core/utils/navigation_helper.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/auth_service.h"
#include "app/routes/app_routes.h"

#include <QPointer>

namespace vantelo {

QString RegisterController::validateConfirmPassword(const QString &value) const
{
    if (value.isEmpty())
        return textOf(QStringLiteral("confirm_password_required"));
    if (value != m_password)
        return textOf(QStringLiteral("passwords_do_not_match"));
    return {};
}

void RegisterController::togglePasswordVisibility()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT passwordHiddenChanged(m_passwordHidden);
}

void RegisterController::toggleConfirmPasswordVisibility()
{
    m_confirmPasswordHidden = !m_confirmPasswordHidden;
    Q_EMIT confirmPasswordHiddenChanged(m_confirmPasswordHidden);
}

QCoro::Task<> RegisterController::registerAccount()
{
    const QString email = this->email();
    const QString password = m_password;
    if (email.isEmpty() || password.isEmpty() || m_confirmPassword.isEmpty()) {
        _showError(textOf(QStringLiteral("fill_all_fields")));
        co_return;
    }
    QString message = validateEmail(email);
    if (message.isEmpty())
        message = validatePassword(password);
    if (message.isEmpty())
        message = validateConfirmPassword(m_confirmPassword);
    if (!message.isEmpty()) {
        _showError(message);
        co_return;
    }

    const std::shared_ptr<AuthService> auth = service();
    if (!auth)
        co_return;

    QPointer<RegisterController> self(this);
    setLoading(true);
    std::optional<UserCredential> credential;
    try {
        auto task = auth->registerWithEmailAndPassword(email, password);
        credential = co_await task;
    } catch (...) {
        if (self)
            setLoading(false);
        throw;
    }
    if (!self)
        co_return; // the screen was closed meanwhile
    setLoading(false);
    if (credential) {
        _showSuccess(textOf(QStringLiteral("registration_successful")));
        NavigationHelper::toNextStep(Routes::home);
    }
    // Nothing back: the account service has shown why.
}

} // namespace vantelo
