#include "app/data/services/ai_service.h"

#include "app/core/utils/logging.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/ai_answer_readers.h"
#include "app/data/services/gemini_ai_service.h"
#include "app/data/services/groq_ai_service.h"

#include <QCoroTimer>

#include <algorithm>

namespace vantelo {

namespace {
// Error bodies can be anything up to the whole answer; the log gets the head.
constexpr qsizetype kMaxLoggedBody = 4000;

QCoro::Task<> timerWait(std::chrono::seconds seconds)
{
    co_await QCoro::sleepFor(seconds);
}
} // namespace

RateLimitException::RateLimitException(const QString &message, int retrySeconds)
    : Exception(QStringLiteral("RateLimitException"),
                QStringLiteral("%1 (retry in %2 seconds)").arg(message, QString::number(retrySeconds)))
    , m_message(message)
    , m_retrySeconds(retrySeconds)
{
}

QString RateLimitException::waitAdvice() const
{
    const int minutes = (m_retrySeconds + 59) / 60;
    if (minutes <= 1)
        return textOf(QStringLiteral("ai_quota_seconds")).arg(m_retrySeconds);
    return textOf(QStringLiteral("ai_quota_minutes")).arg(minutes);
}

ApiException::ApiException(const QString &message, int statusCode)
    : Exception(QStringLiteral("ApiException"),
                QStringLiteral("%1 (status code: %2)").arg(message, QString::number(statusCode)))
    , m_message(message)
    , m_statusCode(statusCode)
{
}

AiService::AiService(QString logName)
    : m_logName(std::move(logName))
    , m_wait(&timerWait)
{
}

AiService::~AiService() = default;

std::unique_ptr<AiService> AiService::create(AiServiceType type)
{
    switch (type) {
    case AiServiceType::groq:
        return std::make_unique<GroqAiService>();
    case AiServiceType::gemini:
        return std::make_unique<GeminiAiService>();
    }
    return std::make_unique<GroqAiService>();
}

QCoro::Task<AiGeneratedProject> AiService::generateProject(const QString &prompt, RetryCallback onRetry)
{
    // Not a coroutine itself: the copy of `prompt` lives in the frame below.
    return _generateWithRetry(prompt, std::move(onRetry), 1);
}

QCoro::Task<AiGeneratedProject> AiService::_generateWithRetry(QString prompt, RetryCallback onRetry,
                                                              int attempt)
{
    for (;;) {
        AttemptResult result;
        try {
            auto task = _attempt(prompt, attempt);
            result = co_await task;
        } catch (const RateLimitException &) {
            throw;
        } catch (const ApiException &) {
            throw;
        } catch (const std::exception &error) {
            const QString failure = QString::fromUtf8(error.what());
            _log(QStringLiteral("❌ Exception: ") + failure);
            throw Exception(textOf(QStringLiteral("ai_failed_generate")) + failure);
        }
        if (result.project)
            co_return std::move(*result.project);

        if (attempt >= maxAttempts)
            throw RateLimitException(result.message, result.retrySeconds);
        const int next = attempt + 1;
        // The readers cap what a service asks for; a subclass's own reading is capped here.
        const int waitSeconds = std::clamp(result.retrySeconds, 0, RetryDelay::maxRetrySeconds);
        const QString seconds = QString::number(waitSeconds);
        _log(QStringLiteral("⏳ Will retry in %1 seconds (Attempt %2/%3)").arg(seconds).arg(next).arg(maxAttempts));
        if (onRetry) {
            onRetry(textOf(QStringLiteral("ai_retrying_in"))
                        .arg(seconds)
                        .arg(next)
                        .arg(maxAttempts));
        }
        auto wait = m_wait(std::chrono::seconds(waitSeconds));
        co_await wait;
        attempt = next;
    }
}

AiEndpoint AiService::endpoint() const
{
    return m_endpoint ? *m_endpoint : configuredEndpoint();
}

void AiService::_log(const QString &message) const
{
    qCInfo(lcAi).noquote() << QLatin1Char('[') + m_logName + QLatin1String("] ") + message;
}

AiGeneratedProject AiService::_parseAiResponse(const QString &text) const
{
    _log(QStringLiteral("🤖 AI Generated Response (length: %1)").arg(text.size()));
    return AiGeneratedProject::_parseAiResponse(text, m_logName);
}

void AiService::logErrorBody(const QByteArray &body) const
{
    QString shown = QString::fromUtf8(body.left(kMaxLoggedBody));
    if (body.size() > kMaxLoggedBody)
        shown += QStringLiteral("… (%1 bytes in all)").arg(body.size());
    _log(QStringLiteral("❌ Error Body: ") + shown);
}

void AiService::failWithStatus(int status, const QByteArray &body) const
{
    _log(QStringLiteral("❌ API Error: %1").arg(status));
    logErrorBody(body);
    throw ApiException(QStringLiteral("API returned error %1").arg(status), status);
}

} // namespace vantelo
