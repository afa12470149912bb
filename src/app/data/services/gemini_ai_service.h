#pragma once

#include "app/data/services/ai_answer_readers.h"
#include "app/data/services/ai_service.h"

namespace vantelo {

// Generates projects with a Gemini model through its generateContent REST call.
// The model is whatever the configured address names.
class GeminiAiService : public AiService
{
public:
    GeminiAiService();

    AiServiceType type() const override { return AiServiceType::gemini; }

    // The wait and message of a 429 answer's body.
    static RetryDelay _parseRetryDelay(const QByteArray &body);

protected:
    QCoro::Task<AttemptResult> _attempt(QString prompt, int attempt) override;
    AiEndpoint configuredEndpoint() const override;
};

} // namespace vantelo
