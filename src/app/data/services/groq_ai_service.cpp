/*
 * Makes one Groq chat-completions call per attempt and sorts the answer by status code. A 200 body
 * goes through groqText and then _parseAiResponse to become the result. A 429 becomes an empty
 * result with a wait in seconds and a message for the user, and any other status is handed to
 * failWithStatus. The attempt number is only logged here, so repeating the call is up to the
 * caller.
 */
#include "app/data/services/groq_ai_service.h"

#include "app/core/values/app_constants.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/ai_answer_readers.h"

#include <nlohmann/json.hpp>

namespace vantelo {

namespace {
const QString kLogName = QStringLiteral("GroqAI");
} // namespace

GroqAiService::GroqAiService()
    : AiService(kLogName)
{
}

AiEndpoint GroqAiService::configuredEndpoint() const
{
    return {AppConstants::groqBaseUrl(), AppConstants::groqApiKey()};
}

int GroqAiService::_parseRetryDelay(const HttpResponse &response)
{
    // Header names are matched without regard to case.
    return ai_answers::groqRetryDelay(response.header("retry-after"), kLogName);
}

QCoro::Task<AiService::AttemptResult> GroqAiService::_attempt(QString prompt, int attempt)
{
    _log(QStringLiteral("📤 Sending request to Groq AI (Llama 3.3)... (Attempt %1/%2)").arg(attempt).arg(maxAttempts));
    _log(QStringLiteral("📝 User Prompt: ") + prompt);

    const AiEndpoint target = endpoint();

    // ordered_json writes keys in the order they are set, so the body starts with the model and
    // then the messages.
    nlohmann::ordered_json body;
    body["model"] = "llama-3.3-70b-versatile";
    nlohmann::ordered_json system;
    system["role"] = "system";
    system["content"] = generatorPrompt().toStdString();
    nlohmann::ordered_json user;
    user["role"] = "user";
    user["content"] = prompt.toStdString();
    body["messages"] = nlohmann::ordered_json::array({system, user});
    body["temperature"] = 0.7;
    body["max_tokens"] = 8000;
    body["top_p"] = 0.95;

    HttpClient client;
    client.setMaximumBodySize(answer_limits::ai);
    const HttpHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
                              {QByteArrayLiteral("Authorization"), "Bearer " + target.apiKey.toUtf8()}};
    auto request = client.post(target.baseUrl, QByteArray::fromStdString(body.dump()), timeout(), headers);
    const HttpResponse response = co_await request;
    _log(QStringLiteral("📥 Response Status Code: %1").arg(response.statusCode));

    if (response.statusCode == 200)
        co_return AttemptResult{_parseAiResponse(ai_answers::groqText(response.body))};
    if (response.statusCode == 429) {
        _log(QStringLiteral("❌ Rate Limit Exceeded (429)"));
        logErrorBody(response.body);
        const int seconds = _parseRetryDelay(response);
        // The same number goes to the caller and into the text: a delay read as 20 gives a wait of
        // 20 and a message naming 20.
        co_return AttemptResult{
            std::nullopt, seconds,
            textOf(QStringLiteral("ai_rate_limit_try_again")).arg(seconds)};
    }
    // This path has no co_return, so failWithStatus must leave by throwing.
    failWithStatus(response.statusCode, response.body);
}

} // namespace vantelo
