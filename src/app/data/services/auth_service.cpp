#include "app/data/services/auth_service.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"

#include <QPointer>
#include <QRegularExpression>

#include <array>

namespace vantelo {

namespace {

constexpr std::chrono::milliseconds kNotificationTime{3000};

struct CodeMessage {
    const char *code;
    const char *message;
};

// First match wins, so the order matters: a text may carry several codes.
constexpr std::array<CodeMessage, 9> kCodeMessages{{
    {"INVALID_LOGIN_CREDENTIALS", "Invalid email or password"},
    {"EMAIL_NOT_FOUND", "No account found with this email address"},
    {"INVALID_PASSWORD", "Incorrect password. Please try again"},
    {"INVALID_EMAIL", "Invalid email address format"},
    {"USER_DISABLED", "This account has been disabled"},
    {"TOO_MANY_ATTEMPTS_TRY_LATER", "Too many failed attempts. Please try again later"},
    {"OPERATION_NOT_ALLOWED", "Email/password authentication is not enabled"},
    {"EMAIL_EXISTS", "An account already exists with this email"},
    {"WEAK_PASSWORD", "The password is too weak"},
}};

QString readableMessage(const QString &text)
{
    for (const auto &[code, message] : kCodeMessages) {
        if (text.contains(QLatin1String(code)))
            return QString::fromUtf8(message);
    }
    if (text.contains(QLatin1String("\"message\""))) {
        static const QRegularExpression quoted(QStringLiteral(R"re("message"\s*:\s*"([^"]+)")re"));
        const QRegularExpressionMatch match = quoted.match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return textOf(QStringLiteral("authentication_failed"));
}

// The service's own words: what follows the last "FIREBASE_ERROR:" marker.
QString firebaseErrorOf(const QString &text)
{
    static const QLatin1String marker("FIREBASE_ERROR:");
    const qsizetype at = text.lastIndexOf(marker);
    if (at < 0)
        return text;
    return text.mid(at + marker.size()).trimmed();
}

User userOf(const SignInRecord &record)
{
    return User{record.email.isEmpty() ? std::nullopt : std::optional(record.email)};
}

} // namespace

AuthService::AuthService(IdentitySettings settings)
    : m_settings(std::move(settings))
{
}

std::shared_ptr<AuthService> AuthService::instance()
{
    try {
        return ServiceRegistry::instance().find<AuthService>();
    } catch (const NotRegisteredError &error) {
        qCCritical(lcAuth).noquote() << "❌ [AuthService] Lookup failed: " + error.text();
        qCCritical(lcAuth).noquote() << "❌ [AuthService] AuthService is not registered in the service registry";
        throw;
    }
}

bool AuthService::isAuthenticated() const
{
    const bool signedIn = m_record.has_value();
    qCDebug(lcAuth).noquote() << "🔵 [AuthService] isAuthenticated getter called: "
                                     + QLatin1String(signedIn ? "true" : "false");
    return signedIn;
}

std::optional<User> AuthService::user() const
{
    qCDebug(lcAuth).noquote() << "🔵 [AuthService] user getter called: "
                                     + (m_record ? m_record->email : QStringLiteral("null"));
    if (!m_record)
        return std::nullopt;
    return userOf(*m_record);
}

QCoro::Task<std::optional<UserCredential>> AuthService::signInWithEmailAndPassword(QString email,
                                                                                   QString password)
{
    qCInfo(lcAuth).noquote() << "🔵 [AuthService] signInWithEmailAndPassword() called";
    qCInfo(lcAuth).noquote() << "🔵 Email: " + email;
    qCInfo(lcAuth).noquote() << "🔵 Password length: " + QString::number(password.size());
    qCInfo(lcAuth).noquote() << "✅ [AuthService] Windows platform - using Firebase REST API";

    auto request = FirebaseRestAuth::signInWithEmailPassword(email, password, m_settings);
    auto completing = _completeSignIn(std::move(request), QStringLiteral("❌ [AuthService] REST API error: "));
    const std::optional<SignInRecord> record = co_await completing;
    if (!record)
        co_return std::nullopt;
    qCInfo(lcAuth).noquote() << "✅ [AuthService] REST API sign in SUCCESS";
    qCInfo(lcAuth).noquote() << "✅ User email: " + record->email;
    qCInfo(lcAuth).noquote() << "✅ User ID: " + record->localId;
    co_return UserCredential{userOf(*record)};
}

QCoro::Task<std::optional<UserCredential>> AuthService::registerWithEmailAndPassword(QString email,
                                                                                     QString password)
{
    auto request = FirebaseRestAuth::registerWithEmailPassword(email, password, m_settings);
    auto completing = _completeSignIn(std::move(request), QStringLiteral("❌ [AuthService] REST API register error: "));
    const std::optional<SignInRecord> record = co_await completing;
    if (!record)
        co_return std::nullopt;
    co_return UserCredential{userOf(*record)};
}

QCoro::Task<std::optional<SignInRecord>> AuthService::_completeSignIn(QCoro::Task<SignInRecord> request,
                                                                      QString failureLabel)
{
    const QPointer<AuthService> self(this);
    std::optional<SignInRecord> record;
    QString failure;
    try {
        record = co_await std::move(request);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self) // the service went away while the request ran
        co_return std::nullopt;
    if (!record) {
        qCWarning(lcAuth).noquote() << failureLabel + failure;
        _handleRestApiException(firebaseErrorOf(failure));
        co_return std::nullopt;
    }
    setSignInRecord(record);
    co_return record;
}

QCoro::Task<bool> AuthService::sendPasswordResetEmail(QString email)
{
    const QPointer<AuthService> self(this);
    QString failure;
    bool sent = false;
    try {
        auto request = FirebaseRestAuth::sendPasswordResetEmail(email, m_settings);
        co_await request;
        sent = true;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return false;
    if (!sent) {
        _handleRestApiException(failure);
        co_return false;
    }
    Q_EMIT userMessage({.severity = MessageSeverity::success,
                        .title = textOf(QStringLiteral("success")),
                        .text = textOf(QStringLiteral("reset_email_sent")),
                        .duration = kNotificationTime,
                        .placement = UserMessage::Placement::bottom});
    co_return true;
}

QCoro::Task<> AuthService::signOut()
{
    setSignInRecord(std::nullopt);
    qCInfo(lcAuth).noquote() << "✅ [AuthService] Signed out (Windows)";
    co_return;
}

void AuthService::setSignInRecord(std::optional<SignInRecord> record)
{
    const bool wasSignedIn = m_record.has_value();
    m_record = std::move(record);
    if (wasSignedIn != m_record.has_value())
        Q_EMIT authenticationChanged(m_record.has_value());
}

void AuthService::_handleRestApiException(const QString &text)
{
    QString message;
    try {
        message = readableMessage(text);
    } catch (...) {
        message = textOf(QStringLiteral("authentication_failed"));
    }
    Q_EMIT userMessage({.severity = MessageSeverity::error,
                        .title = textOf(QStringLiteral("login_failed")),
                        .text = message,
                        .duration = kNotificationTime,
                        .placement = UserMessage::Placement::bottom});
}

} // namespace vantelo
