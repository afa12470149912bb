#pragma once

#include "app/core/utils/exceptions.h"
#include "app/data/models/ai_generated_project.h"

#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace vantelo {

// The AI services a project can be generated with, in the order the screen shows them.
enum class AiServiceType { groq, gemini };

// The service asked us to wait. what(): "RateLimitException: <message> (retry in N seconds)".
class RateLimitException : public Exception
{
public:
    RateLimitException(const QString &message, int retrySeconds);

    QString message() const { return m_message; }
    int retrySeconds() const { return m_retrySeconds; }
    // What a user is told: the wait in seconds up to a minute, else in whole minutes rounded up.
    QString waitAdvice() const;

private:
    QString m_message;
    int m_retrySeconds;
};

// The service answered with an error status. what(): "ApiException: <message> (status code: N)".
class ApiException : public Exception
{
public:
    ApiException(const QString &message, int statusCode);

    QString message() const { return m_message; }
    int statusCode() const { return m_statusCode; }

private:
    QString m_message;
    int m_statusCode;
};

// Where a service is reached and the key it wants.
struct AiEndpoint {
    QString baseUrl;
    QString apiKey;
};

// A client that turns a description of an app into a generated project.
// Holds no state between calls; keep it alive until generateProject ends.
class AiService
{
public:
    using RetryCallback = std::function<void(const QString &)>;
    // Waits before a retry; a timer by default, replaceable so tests need not sleep.
    using Wait = std::function<QCoro::Task<>(std::chrono::seconds)>;

    static constexpr int maxAttempts = 3;
    static constexpr int defaultRetrySeconds = 60;

    virtual ~AiService();

    // The client for `type`, reading its address and key from AppConstants.
    static std::unique_ptr<AiService> create(AiServiceType type);

    // The instruction text sent to both services ahead of the user's request.
    static const QString &generatorPrompt();

    virtual AiServiceType type() const = 0;

    // Sends `prompt` (already trimmed) and parses the answer. On rate limiting
    // calls onRetry with the notice, waits what the service asked and tries
    // again, three attempts in all. Raises RateLimitException, ApiException or
    // Exception("Failed to generate project: …"); a bad answer is not a
    // failure but a project carrying an error.
    QCoro::Task<AiGeneratedProject> generateProject(const QString &prompt, RetryCallback onRetry);

    // Unset, each attempt reads AppConstants (whose failures surface as the
    // attempt's failure).
    void setEndpoint(AiEndpoint endpoint) { m_endpoint = std::move(endpoint); }
    void setWait(Wait wait) { m_wait = std::move(wait); }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

protected:
    // One request's outcome: the project, or the wait a 429 asked for.
    struct AttemptResult {
        std::optional<AiGeneratedProject> project;
        int retrySeconds = defaultRetrySeconds;
        QString message;
    };

    explicit AiService(QString logName);

    virtual QCoro::Task<AttemptResult> _attempt(QString prompt, int attempt) = 0;
    virtual AiEndpoint configuredEndpoint() const = 0;

    AiEndpoint endpoint() const;
    std::chrono::milliseconds timeout() const { return m_timeout; }
    void _log(const QString &message) const;
    // The answer text handed to the parser, logged with its length.
    AiGeneratedProject _parseAiResponse(const QString &text) const;
    // Logs a non-200, non-429 answer and raises ApiException.
    [[noreturn]] void failWithStatus(int status, const QByteArray &body) const;
    void logErrorBody(const QByteArray &body) const;

private:
    QCoro::Task<AiGeneratedProject> _generateWithRetry(QString prompt, RetryCallback onRetry, int attempt);

    QString m_logName;
    std::optional<AiEndpoint> m_endpoint;
    Wait m_wait;
    // Long answers take a while to write; this only guards against a dead line.
    std::chrono::milliseconds m_timeout{std::chrono::minutes(5)};
};

} // namespace vantelo
