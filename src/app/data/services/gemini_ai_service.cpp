#include "app/data/services/gemini_ai_service.h"

#include "app/core/network/http_client.h"
#include "app/core/values/app_constants.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace vantelo {

namespace {
const QString kLogName = QStringLiteral("GeminiAI");
} // namespace

GeminiAiService::GeminiAiService()
    : AiService(kLogName)
{
}

AiEndpoint GeminiAiService::configuredEndpoint() const
{
    return {AppConstants::geminiBaseUrl(), AppConstants::geminiApiKey()};
}

RetryDelay GeminiAiService::_parseRetryDelay(const QByteArray &body)
{
    return ai_answers::geminiRetryDelay(body, kLogName);
}

QCoro::Task<AiService::AttemptResult> GeminiAiService::_attempt(QString prompt, int attempt)
{
    const QString requestText = generatorPrompt() + QStringLiteral("\n\nUser Request: ") + prompt;
    _log(QStringLiteral("📤 Sending request to Gemini AI... (Attempt %1/%2)").arg(attempt).arg(maxAttempts));
    _log(QStringLiteral("📝 User Prompt: ") + prompt);

    // The key rides in the address, which is therefore never logged.
    const AiEndpoint target = endpoint();
    const QString url = target.baseUrl + QStringLiteral("?key=")
                        + QString::fromLatin1(QUrl::toPercentEncoding(target.apiKey));

    nlohmann::ordered_json part;
    part["text"] = requestText.toStdString();
    nlohmann::ordered_json content;
    content["parts"] = nlohmann::ordered_json::array({part});
    nlohmann::ordered_json body;
    body["contents"] = nlohmann::ordered_json::array({content});
    body["generationConfig"] = {{"temperature", 0.7}, {"topK", 40}, {"topP", 0.95}, {"maxOutputTokens", 8192}};

    HttpClient client;
    client.setMaximumBodySize(answer_limits::ai);
    const HttpHeaders headers{{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    auto request = client.post(url, QByteArray::fromStdString(body.dump()), timeout(), headers);
    const HttpResponse response = co_await request;
    _log(QStringLiteral("📥 Response Status Code: %1").arg(response.statusCode));

    if (response.statusCode == 200)
        co_return AttemptResult{_parseAiResponse(ai_answers::geminiText(response.body))};
    if (response.statusCode == 429) {
        _log(QStringLiteral("❌ Rate Limit Exceeded (429)"));
        logErrorBody(response.body);
        const RetryDelay delay = _parseRetryDelay(response.body);
        co_return AttemptResult{std::nullopt, delay.retrySeconds, delay.message};
    }
    failWithStatus(response.statusCode, response.body);
}

} // namespace vantelo
