#include "app/data/services/firebase_rest_auth.h"

#include "app/core/network/http_client.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/core/values/build_settings.h"
#include "app/core/values/localization/app_translations.h"

#include <nlohmann/json.hpp>

namespace vantelo {

namespace {

using Json = nlohmann::ordered_json;

// POST {base}/v1/accounts:{method}?key={key} with the members in the given order.
QCoro::Task<HttpResponse> post(IdentitySettings settings, QString method, Json body)
{
    HttpClient client(QUrl(settings.baseUrl));
    client.setMaximumBodySize(answer_limits::identity);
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
            QString message = identity_answers::errorMessage(response.body);
            if (message.isEmpty())
                message = QStringLiteral("UNKNOWN_ERROR");
            throw Exception(QStringLiteral("FIREBASE_ERROR: ") + message);
        }
        co_return identity_answers::signInRecord(response.body);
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
            const QString message = identity_answers::errorMessage(response.body);
            throw Exception(message.isEmpty() ? textOf(QStringLiteral("registration_failed")) : message);
        }
        co_return identity_answers::signInRecord(response.body);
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
            const QString message = identity_answers::errorMessage(response.body);
            throw Exception(message.isEmpty() ? textOf(QStringLiteral("password_reset_failed")) : message);
        }
    } catch (const std::exception &error) {
        logFailure("❌ [FirebaseRestAuth] Password reset error: ", error);
        throw;
    }
}

} // namespace vantelo
