#include "app/modules/auth/auth_form_controller.h"

#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/auth_service.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"

#include <QRegularExpression>

namespace vantelo {

namespace {
// Kept exactly as the hosted service's clients write it. Matched against the
// whole value (\A...\z), so a trailing line break cannot slip past "$".
const QString kEmailPattern = QStringLiteral(
        R"re(^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)re");

const QRegularExpression &emailExpression()
{
    // \s covers the Unicode spaces too, as in the web clients.
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(kEmailPattern),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}
} // namespace

AuthFormController::AuthFormController(QObject *parent)
    : Controller(parent)
{
    try {
        m_auth = AuthService::instance();
    } catch (const std::exception &) {
        // AuthService::instance() has logged why; the screen still opens.
    }
}

AuthFormController::~AuthFormController() = default;

QString AuthFormController::validateEmail(const QString &value)
{
    if (value.isEmpty())
        return textOf(QStringLiteral("email_required"));
    if (!emailExpression().match(value).hasMatch())
        return textOf(QStringLiteral("invalid_email"));
    return {};
}

QString AuthFormController::validatePassword(const QString &value)
{
    if (value.isEmpty())
        return textOf(QStringLiteral("password_required"));
    if (value.size() < 6)
        return textOf(QStringLiteral("password_too_short"));
    return {};
}

void AuthFormController::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged(email);
}

void AuthFormController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged(loading);
}

std::shared_ptr<AuthService> AuthFormController::service()
{
    if (!m_auth) {
        try {
            m_auth = AuthService::instance();
        } catch (const std::exception &error) {
            _showError(QString::fromUtf8(error.what()));
        }
    }
    return m_auth;
}

void AuthFormController::_showError(const QString &message)
{
    Q_EMIT userMessage({.severity = MessageSeverity::error, .title = textOf(QStringLiteral("error")), .text = message});
}

void AuthFormController::_showSuccess(const QString &message)
{
    Q_EMIT userMessage({.severity = MessageSeverity::success,
                        .title = textOf(QStringLiteral("success")),
                        .text = message,
                        .duration = std::chrono::seconds(2)});
}

void AuthFormController::_closeNotificationOrBack()
{
    const QList<NotificationToast *> toasts = Notifications::visible();
    if (!toasts.isEmpty()) {
        NotificationToast *newest = toasts.last();
        newest->close();
        newest->deleteLater();
        Notifications::relayout();
        return;
    }
    if (Navigator *navigator = Navigator::instance())
        navigator->back();
}

} // namespace vantelo
