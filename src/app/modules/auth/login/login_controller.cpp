#include "app/modules/auth/login/login_controller.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/auth_service.h"
#include "app/routes/app_routes.h"

#include <QPointer>

namespace vantelo {

namespace {
void log(const QString &line)
{
    qCInfo(lcAuth).noquote() << line;
}
} // namespace

void LoginController::togglePasswordVisibility()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT passwordHiddenChanged(m_passwordHidden);
}

QCoro::Task<> LoginController::signIn()
{
    log(QStringLiteral("🔵 [LoginController] signIn() called"));
    const QString email = this->email();
    const QString password = m_password;
    log(QStringLiteral("🔵 [LoginController] Email: ") + email);
    // Only whether a password was typed, never its text.
    log(QStringLiteral("🔵 [LoginController] Password: ")
        + (password.isEmpty() ? QStringLiteral("empty") : QStringLiteral("***")));

    if (email.isEmpty() || password.isEmpty()) {
        log(QStringLiteral("❌ [LoginController] Empty fields"));
        _showError(textOf(QStringLiteral("fill_all_fields")));
        co_return;
    }
    if (const QString message = validateEmail(email); !message.isEmpty()) {
        log(QStringLiteral("❌ [LoginController] Email validation failed: ") + message);
        _showError(message);
        co_return;
    }
    log(QStringLiteral("✅ [LoginController] Email validation passed"));
    if (const QString message = validatePassword(password); !message.isEmpty()) {
        log(QStringLiteral("❌ [LoginController] Password validation failed: ") + message);
        _showError(message);
        co_return;
    }
    log(QStringLiteral("✅ [LoginController] Password validation passed"));

    const std::shared_ptr<AuthService> auth = service();
    if (!auth)
        co_return;

    QPointer<LoginController> self(this);
    log(QStringLiteral("🔄 [LoginController] Setting isLoading = true"));
    setLoading(true);
    std::optional<UserCredential> credential;
    bool raised = false;
    try {
        auto task = auth->signInWithEmailAndPassword(email, password);
        credential = co_await task;
    } catch (const std::exception &error) {
        raised = true;
        log(QStringLiteral("❌ [LoginController] Sign in raised: ") + QString::fromUtf8(error.what()));
    }
    if (!self)
        co_return; // the screen was closed meanwhile

    if (raised) {
        _showError(textOf(QStringLiteral("invalid_credentials")));
    } else if (credential) {
        log(QStringLiteral("✅ [LoginController] Login successful! Credential received"));
        _showSuccess(textOf(QStringLiteral("login_successful")));
        // Leaving the route disposes this controller, so the flag goes first.
        setLoading(false);
        NavigationHelper::toNextStep(Routes::aiCreateProject);
        co_return;
    } else {
        // The account service has shown why already.
        log(QStringLiteral("❌ [LoginController] Login failed - credential is null"));
    }
    log(QStringLiteral("🔄 [LoginController] Setting isLoading = false"));
    setLoading(false);
}

} // namespace vantelo
