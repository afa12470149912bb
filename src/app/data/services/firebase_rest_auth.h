#pragma once

#include "app/data/services/identity_answer_readers.h"

#include <QString>

#include <QCoroTask>

#include <chrono>

namespace vantelo {

// Where the identity service lives; the defaults come from the build.
struct IdentitySettings {
    QString baseUrl;
    QString apiKey;
    // A server that never answers must not leave the sign-in screen busy for ever.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};

    static IdentitySettings fromBuild();
};

// The identity service's three REST calls, e-mail and password accounts only.
//
// A non-200 answer raises Exception with the service's error message (sign-in
// prefixes it with "FIREBASE_ERROR: "); a connection failure raises
// NetworkException, a missing answer TimeoutException, and an answer that is
// not a JSON object FormatException. Each failure is logged, then raised.
class FirebaseRestAuth
{
public:
    // The e-mail is sent trimmed, the password exactly as typed.
    static QCoro::Task<SignInRecord> signInWithEmailPassword(
        QString email, QString password, IdentitySettings settings = IdentitySettings::fromBuild());
    static QCoro::Task<SignInRecord> registerWithEmailPassword(
        QString email, QString password, IdentitySettings settings = IdentitySettings::fromBuild());
    static QCoro::Task<> sendPasswordResetEmail(QString email,
                                                IdentitySettings settings = IdentitySettings::fromBuild());
};

} // namespace vantelo
