#include "app/modules/auth/forgot_password/forgot_password_controller.h"

#include "app/core/values/localization/app_translations.h"
#include "app/data/services/auth_service.h"
#include "app/shell/navigator.h"

#include <QPointer>

namespace vantelo {

QCoro::Task<> ForgotPasswordController::sendResetEmail()
{
    const QString email = this->email();
    if (email.isEmpty()) {
        _showError(textOf(QStringLiteral("email_required")));
        co_return;
    }
    if (const QString message = validateEmail(email); !message.isEmpty()) {
        _showError(message);
        co_return;
    }

    const std::shared_ptr<AuthService> auth = service();
    if (!auth)
        co_return;

    QPointer<ForgotPasswordController> self(this);
    setLoading(true);
    bool sent = false;
    try {
        auto task = auth->sendPasswordResetEmail(email);
        sent = co_await task;
    } catch (...) {
        if (self)
            setLoading(false);
        throw;
    }
    if (!self)
        co_return; // the screen was closed meanwhile
    setLoading(false);
    if (sent) {
        // The account service's "Password reset email sent" stays on view.
        setEmail(QString());
        if (Navigator *navigator = Navigator::instance())
            navigator->back();
    }
}

} // namespace vantelo
