#pragma once

#include "app/core/registry/controller.h"

#include <QString>

#include <memory>

namespace vantelo {

class AuthService;

// What the sign-in, registration and reset forms share: the account service,
// the e-mail field, the busy flag, the input checks and the notifications.
class AuthFormController : public Controller
{
    Q_OBJECT

public:
    // Looks the account service up at once; a missing service is looked up
    // again when a form is submitted.
    explicit AuthFormController(QObject *parent = nullptr);
    ~AuthFormController() override;

    // Each check answers the message to show, or an empty text when the value is valid.
    static QString validateEmail(const QString &value);
    static QString validatePassword(const QString &value);

    QString email() const { return m_email; }
    void setEmail(const QString &email);

    // True only while a submitted request runs.
    bool isLoading() const { return m_isLoading; }

Q_SIGNALS:
    void isLoadingChanged(bool loading);
    void emailChanged(const QString &email);

protected:
    void setLoading(bool loading);
    // The account service, or nothing (after an error notification) when none is registered.
    std::shared_ptr<AuthService> service();

    void _showError(const QString &message);
    void _showSuccess(const QString &message);
    // The back action: closes the newest notification while one is showing,
    // otherwise returns to the previous screen.
    static void _closeNotificationOrBack();

private:
    std::shared_ptr<AuthService> m_auth;
    QString m_email;
    bool m_isLoading = false;
};

} // namespace vantelo
