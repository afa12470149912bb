#include "app/data/services/firebase_rest_auth.h"

#include "app/core/network/http_client.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/core/values/build_settings.h"

#include <nlohmann/json.hpp>

namespace vantelo {

namespace {

using Json = nlohmann::ordered_json;

// Real error messages are a code and a sentence; anything longer would only
// flood the log and the notification.
constexpr qsizetype kMaxMessageLength = 1000;

Json decode(const QByteArray &body)
{
    try {
        return Json::parse(body.begin(), body.end());
    } catch (const Json::exception &) { // syntax, and numbers out of range
        throw FormatException(QStringLiteral("The identity service's answer is not JSON"));
    }
}

QString textMember(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

// The answer's error.message, or "" when it has no error object or no message.
QString errorMessage(const QByteArray &body)
{
    const Json answer = decode(body);
    if (!answer.is_object())
        return {};
    const auto error = answer.find("error");
    if (error == answer.end() || !error->is_object())
        return {};
    QString message = textMember(*error, "message");
    if (message.size() > kMaxMessageLength)
        message = message.left(kMaxMessageLength) + QStringLiteral("...");
    return message;
}

SignInRecord recordFrom(const QByteArray &body)
{
    const Json answer = decode(body);
    if (!answer.is_object())
        throw FormatException(QStringLiteral("The identity service's answer is not a JSON object"));
    SignInRecord record{textMember(answer, "idToken"), textMember(answer, "email"),
                        textMember(answer, "localId"), textMember(answer, "refreshToken")};
    // Without a token the service has not signed anybody in, whatever the status says.
    if (record.idToken.isEmpty())
        throw FormatException(QStringLiteral("The identity service's answer has no idToken"));
    return record;
}

// POST {base}/v1/accounts:{method}?key={key} with the members in the given order.
QCoro::Task<HttpResponse> post(IdentitySettings settings, QString method, Json body)
{
    HttpClient client(QUrl(settings.baseUrl));
    // The key travels in the query; HttpClient never puts the address in a failure text.
    const QString path = QStringLiteral("/v1/accounts:%1?key=%2")
                             .arg(method, QString::fromLatin1(QUrl::toPercentEncoding(settings.apiKey)));
    const HttpHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    auto request = client.post(path, QByteArray::fromStdString(body.dump()), settings.timeout, headers);
    co_return co_await request;
}

Json credentialsBody(const QString &email, const QString &password)
{
    Json body = Json::object();
    body["email"] = email.trimmed().toStdString();
    body["password"] = password.toStdString();
    body["returnSecureToken"] = true;
    return body;
}

void logFailure(const char *prefix, const std::exception &error)
{
    qCWarning(lcAuth).noquote() << QString::fromUtf8(prefix) + QString::fromUtf8(error.what());
}

} // namespace

IdentitySettings IdentitySettings::fromBuild()
{
    return IdentitySettings{BuildSettings::identityBaseUrl(), BuildSettings::firebaseApiKey()};
}

QCoro::Task<SignInRecord> FirebaseRestAuth::signInWithEmailPassword(QString email, QString password,
                                                                    IdentitySettings settings)
{
    try {
        auto request = post(settings, QStringLiteral("signInWithPassword"), credentialsBody(email, password));
        const HttpResponse response = co_await request;
        if (response.statusCode != 200) {
            QString message = errorMessage(response.body);
            if (message.isEmpty())
                message = QStringLiteral("UNKNOWN_ERROR");
            throw Exception(QStringLiteral("FIREBASE_ERROR: ") + message);
        }
        co_return recordFrom(response.body);
    } catch (const std::exception &error) {
        logFailure("❌ [FirebaseRestAuth] Sign in error: ", error);
        throw;
    }
}

QCoro::Task<SignInRecord> FirebaseRestAuth::registerWithEmailPassword(QString email, QString password,
                                                                      IdentitySettings settings)
{
    try {
        auto request = post(settings, QStringLiteral("signUp"), credentialsBody(email, password));
        const HttpResponse response = co_await request;
        if (response.statusCode != 200) {
            const QString message = errorMessage(response.body);
            throw Exception(message.isEmpty() ? QStringLiteral("Registration failed") : message);
        }
        co_return recordFrom(response.body);
    } catch (const std::exception &error) {
        logFailure("❌ [FirebaseRestAuth] Register error: ", error);
        throw;
    }
}

QCoro::Task<> FirebaseRestAuth::sendPasswordResetEmail(QString email, IdentitySettings settings)
{
    try {
        Json body = Json::object();
        body["requestType"] = "PASSWORD_RESET";
        body["email"] = email.trimmed().toStdString();
        auto request = post(settings, QStringLiteral("sendOobCode"), std::move(body));
        const HttpResponse response = co_await request;
        if (response.statusCode != 200) {
            const QString message = errorMessage(response.body);
            throw Exception(message.isEmpty() ? QStringLiteral("Password reset failed") : message);
        }
    } catch (const std::exception &error) {
        logFailure("❌ [FirebaseRestAuth] Password reset error: ", error);
        throw;
    }
}

} // namespace vantelo
