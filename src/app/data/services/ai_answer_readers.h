#pragma once

#include <QByteArray>
#include <QString>

namespace vantelo {

// The wait a rate-limited answer asks for, and what it said.
struct RetryDelay {
    // The longest wait honoured: a service asking for more gets retried after
    // this (a day in seconds would overflow the timer and not wait at all).
    static constexpr int maxRetrySeconds = 10 * 60;

    int retrySeconds = 60;
    QString message;

    bool operator==(const RetryDelay &) const = default;
};

// Pure readers of the two AI services' answers, kept apart from the requests
// so that any body can be fed to them directly.
namespace ai_answers {

// The model's text in a Gemini generateContent answer: the text of every part
// of the first candidate, joined ("" when a member on the way is missing).
// Raises FormatException when the body is not JSON or has the wrong shape.
QString geminiText(const QByteArray &body);

// The model's text in a Groq chat-completions answer, choices[0].message.content
// ("" when missing). Raises FormatException like geminiText.
QString groqText(const QByteArray &body);

// How long a Gemini 429 asks to wait: "retry in 12.2s" in error.message
// (rounded up), else the first RetryInfo detail, else 60; at most
// RetryDelay::maxRetrySeconds. Never raises;
// `logName` tags the line logged when the body cannot be read.
RetryDelay geminiRetryDelay(const QByteArray &body, const QString &logName);

// Seconds from a Groq 429's retry-after header value, at most
// RetryDelay::maxRetrySeconds; 60 when absent (null) or unreadable.
int groqRetryDelay(const QByteArray &retryAfter, const QString &logName);

} // namespace ai_answers
} // namespace vantelo
