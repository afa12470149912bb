#include "app/data/services/identity_answer_readers.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"

#include <nlohmann/json.hpp>

namespace vantelo::identity_answers {

namespace {

using Json = nlohmann::ordered_json;

// Real error messages are a code and a sentence; anything longer would only
// flood the log and the notification.
constexpr qsizetype kMaxMessageLength = 1000;

Json decode(const QByteArray &body)
{
    // Too deep is as unreadable as broken: both end in the same failure.
    if (jsonNestsDeeperThan(body.constData(), std::size_t(body.size()), kJsonNestingLimit))
        throw FormatException(QStringLiteral("The identity service's answer is not JSON"));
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

} // namespace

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

SignInRecord signInRecord(const QByteArray &body)
{
    const Json answer = decode(body);
    if (!answer.is_object())
        throw FormatException(QStringLiteral("The identity service's answer is not a JSON object"));
    SignInRecord record{textMember(answer, "idToken"), textMember(answer, "email"), textMember(answer, "localId"),
                        textMember(answer, "refreshToken")};
    // Without a token the service has not signed anybody in, whatever the status says.
    if (record.idToken.isEmpty())
        throw FormatException(QStringLiteral("The identity service's answer has no idToken"));
    return record;
}

} // namespace vantelo::identity_answers
