#pragma once

#include <QByteArray>
#include <QString>

namespace vantelo {

// What the identity service hands back for a signed-in account. Only the
// e-mail is read; the tokens are kept, never refreshed, sent or logged.
struct SignInRecord {
    QString idToken;
    QString email;
    QString localId;
    QString refreshToken;
};

// Pure readers of the identity service's answers, kept apart from the
// requests so that any body can be fed to them directly.
namespace identity_answers {

// The account in a successful answer. Raises FormatException when the body is
// not JSON, nests too deeply, is not an object or carries no idToken.
SignInRecord signInRecord(const QByteArray &body);

// The error.message of a failed call, cut to a readable length; "" when the
// answer has no error object or no message. Raises FormatException when the
// body is not JSON or nests too deeply.
QString errorMessage(const QByteArray &body);

} // namespace identity_answers
} // namespace vantelo
