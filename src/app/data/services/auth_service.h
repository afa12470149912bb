#pragma once

#include "app/core/utils/user_message.h"
#include "app/data/services/firebase_rest_auth.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace vantelo {

struct User {
    std::optional<QString> email;
};

struct UserCredential {
    User user;
};

// Holds the signed-in account of this run (nothing is written to disk, so
// every start begins signed out), turns the identity service's error codes
// into readable messages and reports failures to the user itself.
// No operation raises to its caller.
class AuthService : public QObject
{
    Q_OBJECT

public:
    explicit AuthService(IdentitySettings settings = IdentitySettings::fromBuild());

    // The registered service; logs and raises NotRegisteredError when there is none.
    static std::shared_ptr<AuthService> instance();

    // Whether a sign-in record is present. Screens that show it follow
    // authenticationChanged.
    bool isAuthenticated() const;
    // Nothing while signed out, else a user with the record's e-mail.
    std::optional<User> user() const;

    // On success the account is signed in; on failure the state is unchanged,
    // userMessage carries "Login Failed" and the result is empty.
    QCoro::Task<std::optional<UserCredential>> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<std::optional<UserCredential>> registerWithEmailAndPassword(QString email, QString password);
    // True once the service accepted the request.
    QCoro::Task<bool> sendPasswordResetEmail(QString email);
    QCoro::Task<> signOut();

Q_SIGNALS:
    void authenticationChanged(bool authenticated);
    // A transient message for the user, at the bottom of the window.
    void userMessage(const vantelo::UserMessage &message);

protected:
    // Replaces the sign-in record (nothing: signed out).
    void setSignInRecord(std::optional<SignInRecord> record);

private:
    // Maps a failure text to a readable message and reports it as "Login Failed".
    void _handleRestApiException(const QString &text);
    // Awaits a sign-in or registration request and keeps its record; on a
    // failure logs it under the label and shows the mapped message.
    QCoro::Task<std::optional<SignInRecord>> _completeSignIn(QCoro::Task<SignInRecord> request, QString failureLabel);

    IdentitySettings m_settings;
    std::optional<SignInRecord> m_record;
};

} // namespace vantelo
