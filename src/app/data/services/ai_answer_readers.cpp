#include "app/data/services/ai_answer_readers.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace vantelo::ai_answers {

namespace {
using Json = nlohmann::json;

constexpr int kDefaultWait = 60;
constexpr qsizetype kMaxFailureLength = 300;

QString kindOf(const Json &value)
{
    return QString::fromLatin1(value.type_name());
}

Json decode(const QByteArray &body)
{
    if (jsonNestsDeeperThan(body.constData(), std::size_t(body.size()), kJsonNestingLimit))
        throw FormatException(QStringLiteral("the answer is nested too deeply"));
    try {
        return Json::parse(body.begin(), body.end());
    } catch (const Json::exception &error) {
        QString message = QString::fromUtf8(error.what());
        const qsizetype tagEnd = message.startsWith(QLatin1Char('[')) ? message.indexOf(QLatin1String("] ")) : -1;
        if (tagEnd >= 0)
            message.remove(0, tagEnd + 2);
        if (message.size() > kMaxFailureLength)
            message = message.left(kMaxFailureLength) + QStringLiteral("…");
        throw FormatException(message);
    }
}

// object[key]; nullptr when the member is absent or null. `where` names the
// path for the failure text.
const Json *member(const Json &object, const char *key, const char *where)
{
    if (!object.is_object())
        throw FormatException(QStringLiteral("%1 is %2, not an object").arg(QLatin1String(where), kindOf(object)));
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? nullptr : &*found;
}

// list[0]; nullptr when it is null. An empty list has no answer at all.
const Json *first(const Json &list, const char *where)
{
    if (!list.is_array())
        throw FormatException(QStringLiteral("%1 is %2, not a list").arg(QLatin1String(where), kindOf(list)));
    if (list.empty())
        throw FormatException(QStringLiteral("%1 is empty").arg(QLatin1String(where)));
    return list.front().is_null() ? nullptr : &list.front();
}

QString text(const Json &value, const char *where)
{
    if (!value.is_string())
        throw FormatException(QStringLiteral("%1 is %2, not text").arg(QLatin1String(where), kindOf(value)));
    const std::string &bytes = value.get_ref<const std::string &>();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Whole seconds written as digits, however many, capped without overflow.
int cappedSeconds(QStringView digits)
{
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.mid(1);
    if (digits.size() > 6)
        return RetryDelay::maxRetrySeconds;
    return std::min(digits.toInt(), RetryDelay::maxRetrySeconds);
}

bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void logLine(const QString &logName, const QString &message)
{
    qCInfo(lcAi).noquote() << QLatin1Char('[') + logName + QLatin1String("] ") + message;
}

RetryDelay readGeminiDelay(const QByteArray &body)
{
    const Json json = decode(body);
    const Json *error = member(json, "error", "the answer");
    if (!error || !error->is_object())
        return {kDefaultWait, textOf(QStringLiteral("ai_rate_limit_later"))};

    const Json *messageValue = member(*error, "message", "error");
    const QString message = messageValue ? text(*messageValue, "error.message") : QString();

    static const QRegularExpression retryIn(QStringLiteral(R"(retry in ([\d.]+)s)"));
    if (const auto match = retryIn.match(message); match.hasMatch()) {
        const QString number = match.captured(1);
        if (number.count(QLatin1Char('.')) > 1 || number == QLatin1String("."))
            throw FormatException(QStringLiteral("Invalid double: ") + number);
        // Digits and at most one dot: a number, never negative, that fails only
        // when it is past what a double holds.
        bool ok = false;
        const double seconds = number.toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || std::ceil(seconds) >= RetryDelay::maxRetrySeconds)
            return {RetryDelay::maxRetrySeconds, message};
        return {int(std::ceil(seconds)), message};
    }

    if (const Json *details = member(*error, "details", "error")) {
        if (!details->is_array())
            throw FormatException(QStringLiteral("error.details is %1, not a list").arg(kindOf(*details)));
        static const QRegularExpression wholeSeconds(QStringLiteral(R"((\d+)s)"));
        for (const Json &detail : *details) {
            if (!detail.is_object())
                continue;
            const auto type = detail.find("@type");
            const auto delay = detail.find("retryDelay");
            if (type == detail.end() || !type->is_string() || delay == detail.end() || !delay->is_string())
                continue;
            if (!QString::fromStdString(type->get_ref<const std::string &>())
                     .endsWith(QLatin1String("google.rpc.RetryInfo"))) {
                continue;
            }
            const auto match = wholeSeconds.match(QString::fromStdString(delay->get_ref<const std::string &>()));
            if (!match.hasMatch())
                continue;
            return {cappedSeconds(match.capturedView(1)), message};
        }
    }
    return {kDefaultWait, message};
}
} // namespace

QString geminiText(const QByteArray &body)
{
    const Json json = decode(body);
    const Json *candidates = member(json, "candidates", "the answer");
    const Json *candidate = candidates ? first(*candidates, "candidates") : nullptr;
    const Json *content = candidate ? member(*candidate, "content", "candidates[0]") : nullptr;
    const Json *parts = content ? member(*content, "parts", "candidates[0].content") : nullptr;
    if (!parts)
        return {};
    if (!parts->is_array())
        throw FormatException(QStringLiteral("candidates[0].content.parts is %1, not a list").arg(kindOf(*parts)));
    // Newer models may lead with a part that carries no text (a thought
    // signature); the answer is the text of all parts together.
    QString joined;
    for (const Json &part : *parts) {
        if (part.is_null())
            continue;
        if (const Json *partText = member(part, "text", "a part"))
            joined += text(*partText, "a part's text");
    }
    return joined;
}

QString groqText(const QByteArray &body)
{
    const Json json = decode(body);
    const Json *choices = member(json, "choices", "the answer");
    const Json *choice = choices ? first(*choices, "choices") : nullptr;
    const Json *message = choice ? member(*choice, "message", "choices[0]") : nullptr;
    const Json *content = message ? member(*message, "content", "choices[0].message") : nullptr;
    return content ? text(*content, "choices[0].message.content") : QString();
}

RetryDelay geminiRetryDelay(const QByteArray &body, const QString &logName)
{
    try {
        return readGeminiDelay(body);
    } catch (const Exception &error) {
        logLine(logName, QStringLiteral("⚠️ Failed to parse retry delay: ") + error.text());
        return {kDefaultWait, textOf(QStringLiteral("ai_rate_limit_later"))};
    }
}

int groqRetryDelay(const QByteArray &retryAfter, const QString &logName)
{
    if (retryAfter.isNull())
        return kDefaultWait;
    const QString value = QString::fromLatin1(retryAfter.trimmed());
    if (allDigits(value))
        return cappedSeconds(value);
    // A date, a fraction or garbage: the service gave no usable number.
    const QString shown = QString::fromLatin1(retryAfter.left(kMaxFailureLength));
    logLine(logName, QStringLiteral("⚠️ Failed to parse retry delay: FormatException: Invalid radix-10 number: ")
                         + shown);
    return kDefaultWait;
}

} // namespace vantelo::ai_answers
