#pragma once

#include "app/core/network/http_client.h"
#include "app/data/services/ai_service.h"

namespace vantelo {

// Generates projects with Llama 3.3 through Groq's chat-completions REST call.
class GroqAiService : public AiService
{
public:
    GroqAiService();

    AiServiceType type() const override { return AiServiceType::groq; }

    // Seconds a 429 answer asks to wait, from its retry-after header.
    static int _parseRetryDelay(const HttpResponse &response);

protected:
    QCoro::Task<AttemptResult> _attempt(QString prompt, int attempt) override;
    AiEndpoint configuredEndpoint() const override;
};

} // namespace vantelo
