#include "app/core/registry/service_registry.h"
#include "app/data/services/ai_answer_readers.h"
#include "app/data/services/gemini_ai_service.h"
#include "app/data/services/groq_ai_service.h"
#include "support/log_capture.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QtTest>

#include <mutex>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

const QString kKey = QStringLiteral("AIzaK3yQ7zXv9PwLm2Kt");
const char *const kGeminiPath = "/v1beta/models/gemini-2.0-flash:generateContent";
const char *const kGroqPath = "/openai/v1/chat/completions";

const std::string kProjectJson =
    R"({"projectName":"Notes App","packageName":"com.acme.notes","files":[{"path":"pubspec.yaml","content":"name: notes_app"}]})";

std::string geminiAnswer(const std::string &text)
{
    return nlohmann::json{{"candidates", {{{"content", {{"parts", {{{"text", text}}}}, {"role", "model"}}}}}}}
        .dump();
}

std::string groqAnswer(const std::string &text)
{
    return nlohmann::json{{"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}}}}}
        .dump();
}

struct Answer {
    int status = 200;
    std::string body;
    std::string retryAfter; // sent as the retry-after header when not empty
};
using Answers = QList<Answer>;

struct Received {
    std::string path;
    std::string key;
    std::string contentType;
    std::string authorization;
    std::string body;
};

// Plays its answers in order (the last one again when they run out) and
// records every request.
class AiServer : public test::TestServer
{
public:
    explicit AiServer(Answers answers)
        : m_answers(std::move(answers))
    {
        routes().Post(".*", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            m_received.push_back({request.path, request.get_param_value("key"),
                                  request.get_header_value("Content-Type"),
                                  request.get_header_value("Authorization"), request.body});
            const Answer &answer = m_answers.at(std::min<qsizetype>(m_received.size(), m_answers.size()) - 1);
            response.status = answer.status;
            if (!answer.retryAfter.empty())
                response.set_header("retry-after", answer.retryAfter);
            response.set_content(answer.body, "application/json");
        });
        start();
    }

    std::vector<Received> received() const
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    Answers m_answers;
    mutable std::mutex m_mutex;
    std::vector<Received> m_received;
};

QCoro::Task<> instant()
{
    co_return;
}

struct Outcome {
    std::optional<AiGeneratedProject> project;
    QString failure;
    QStringList retries;
    QList<int> waits;
};

std::unique_ptr<AiService> clientFor(AiServiceType type, const QString &serverUrl)
{
    auto service = AiService::create(type);
    const char *path = type == AiServiceType::gemini ? kGeminiPath : kGroqPath;
    service->setEndpoint({serverUrl + QLatin1String(path), kKey});
    return service;
}

// Runs one generation with instant, recorded waits.
Outcome generate(AiService &service, const QString &prompt = QStringLiteral("A notes app"))
{
    Outcome outcome;
    service.setWait([waits = &outcome.waits](std::chrono::seconds seconds) {
        waits->append(int(seconds.count()));
        return instant();
    });
    try {
        outcome.project = test::waitFor(service.generateProject(
            prompt, [retries = &outcome.retries](const QString &text) { retries->append(text); }));
    } catch (const std::exception &error) {
        outcome.failure = QString::fromUtf8(error.what());
    }
    return outcome;
}

QStringList memberNames(const nlohmann::ordered_json &object)
{
    QStringList names;
    for (const auto &[name, value] : object.items())
        names << QString::fromStdString(name);
    return names;
}

} // namespace

Q_DECLARE_METATYPE(Answers)
Q_DECLARE_METATYPE(AiServiceType)

class TestAiClients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ServiceRegistry::instance().clear(); }

    void generatorPromptIsExact()
    {
        const QString &prompt = AiService::generatorPrompt();
        QCOMPARE(prompt.size(), 3006);
        QCOMPARE(prompt.count(QLatin1Char('\n')), 75);
        QVERIFY(prompt.endsWith(QLatin1Char('\n')));
        QCOMPARE(QCryptographicHash::hash(prompt.toUtf8(), QCryptographicHash::Sha256).toHex(),
                 QByteArray("7efeb0d8edbaceeb8d7bedc767848fd22ceb6085c706d855034a088be6f72308"));
    }

    void geminiRequestAndAnswer()
    {
        AiServer server({{200, geminiAnswer(kProjectJson)}});
        auto service = clientFor(AiServiceType::gemini, server.url());
        QCOMPARE(service->type(), AiServiceType::gemini);
        test::LogCapture log;
        const Outcome outcome = generate(*service, QStringLiteral("A notes app with \"tags\""));

        QVERIFY2(outcome.project, qPrintable(outcome.failure));
        QCOMPARE(outcome.project->projectName, QStringLiteral("notes_app"));
        QVERIFY(outcome.project->isValid());
        const auto received = server.received();
        QCOMPARE(received.size(), size_t(1));
        QCOMPARE(received[0].path, std::string(kGeminiPath));
        QCOMPARE(QString::fromStdString(received[0].key), kKey);
        QCOMPARE(received[0].contentType, std::string("application/json"));
        QCOMPARE(received[0].authorization, std::string());

        const auto body = nlohmann::ordered_json::parse(received[0].body);
        QCOMPARE(memberNames(body), QStringList({"contents", "generationConfig"}));
        QCOMPARE(body["contents"].size(), size_t(1));
        QCOMPARE(body["contents"][0]["parts"].size(), size_t(1));
        QCOMPARE(QString::fromStdString(body["contents"][0]["parts"][0]["text"].get<std::string>()),
                 AiService::generatorPrompt() + "\n\nUser Request: A notes app with \"tags\"");
        QCOMPARE(body["generationConfig"].dump(),
                 std::string(R"({"temperature":0.7,"topK":40,"topP":0.95,"maxOutputTokens":8192})"));

        QVERIFY(log.contains(QStringLiteral("[GeminiAI] 📤 Sending request to Gemini AI... (Attempt 1/3)")));
        QVERIFY(log.contains(QStringLiteral("[GeminiAI] 📝 User Prompt: A notes app with \"tags\"")));
        QVERIFY(log.contains(QStringLiteral("[GeminiAI] 📥 Response Status Code: 200")));
        QVERIFY(log.contains(QStringLiteral("[GeminiAI] 🤖 AI Generated Response (length: %1)")
                                 .arg(kProjectJson.size())));
        QVERIFY(log.contains(QStringLiteral("[GeminiAI]    - Name: notes_app")));
        QVERIFY(!log.contains(kKey));
        QVERIFY(!log.contains(QString::number(server.port())));
    }

    void groqRequestAndAnswer()
    {
        AiServer server({{200, groqAnswer("```json\n" + kProjectJson + "\n```")}});
        auto service = clientFor(AiServiceType::groq, server.url());
        QCOMPARE(service->type(), AiServiceType::groq);
        test::LogCapture log;
        const Outcome outcome = generate(*service);

        QVERIFY2(outcome.project, qPrintable(outcome.failure));
        QCOMPARE(outcome.project->packageName, QStringLiteral("com.acme.notes"));
        const auto received = server.received();
        QCOMPARE(received.size(), size_t(1));
        QCOMPARE(received[0].path, std::string(kGroqPath));
        QCOMPARE(received[0].key, std::string());
        QCOMPARE(received[0].contentType, std::string("application/json"));
        QCOMPARE(QString::fromStdString(received[0].authorization), QStringLiteral("Bearer ") + kKey);

        const auto body = nlohmann::ordered_json::parse(received[0].body);
        QCOMPARE(memberNames(body), QStringList({"model", "messages", "temperature", "max_tokens", "top_p"}));
        QCOMPARE(body["model"].get<std::string>(), std::string("llama-3.3-70b-versatile"));
        QCOMPARE(body["messages"].size(), size_t(2));
        QCOMPARE(memberNames(body["messages"][0]), QStringList({"role", "content"}));
        QCOMPARE(body["messages"][0]["role"].get<std::string>(), std::string("system"));
        QCOMPARE(QString::fromStdString(body["messages"][0]["content"].get<std::string>()), AiService::generatorPrompt());
        QCOMPARE(body["messages"][1]["role"].get<std::string>(), std::string("user"));
        QCOMPARE(body["messages"][1]["content"].get<std::string>(), std::string("A notes app"));
        QCOMPARE(body["temperature"].dump(), std::string("0.7"));
        QCOMPARE(body["max_tokens"].dump(), std::string("8000"));
        QCOMPARE(body["top_p"].dump(), std::string("0.95"));

        QVERIFY(log.contains(QStringLiteral("[GroqAI] 📤 Sending request to Groq AI (Llama 3.3)... (Attempt 1/3)")));
        QVERIFY(log.contains(QStringLiteral("[GroqAI] 📥 Response Status Code: 200")));
        QVERIFY(!log.contains(kKey));
        QVERIFY(!log.contains(QString::number(server.port())));
    }

    void rateLimits_data()
    {
        QTest::addColumn<AiServiceType>("type");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<QList<int>>("waits");
        QTest::addColumn<QString>("failure"); // "" when the last answer succeeds

        const Answer geminiOk{200, geminiAnswer(kProjectJson)};
        const Answer groqOk{200, groqAnswer(kProjectJson)};
        const Answer notJson{429, "Too Many Requests"};
        const Answer retryIn{429, R"({"error":{"code":429,"message":"Quota exceeded, please retry in 12.2s.","status":"RESOURCE_EXHAUSTED"}})"};
        const Answer retryInfo{429, R"({"error":{"message":"Quota exceeded","details":[)"
                                    R"({"@type":"type.googleapis.com/google.rpc.QuotaFailure","retryDelay":"99s"},)"
                                    R"({"@type":"type.googleapis.com/google.rpc.RetryInfo","retryDelay":"soon"},)"
                                    R"({"@type":"type.googleapis.com/google.rpc.RetryInfo","retryDelay":"7s"}]}})"};
        const Answer bareMessage{429, R"({"error":{"message":"Resource has been exhausted"}})"};

        QTest::newRow("gemini: retry in 12.2s waits 13") << AiServiceType::gemini << Answers{retryIn, geminiOk}
                                                        << QList<int>{13} << "";
        QTest::newRow("gemini: RetryInfo detail") << AiServiceType::gemini << Answers{retryInfo, retryInfo, geminiOk}
                                                  << QList<int>{7, 7} << "";
        QTest::newRow("gemini: body not JSON three times")
            << AiServiceType::gemini << Answers{notJson} << QList<int>{60, 60}
            << "RateLimitException: Rate limit exceeded. Please try again later. (retry in 60 seconds)";
        QTest::newRow("gemini: message kept, default wait")
            << AiServiceType::gemini << Answers{bareMessage} << QList<int>{60, 60}
            << "RateLimitException: Resource has been exhausted (retry in 60 seconds)";
        QTest::newRow("gemini: last answer's wait is reported")
            << AiServiceType::gemini << Answers{notJson, bareMessage, retryIn} << QList<int>{60, 60}
            << "RateLimitException: Quota exceeded, please retry in 12.2s. (retry in 13 seconds)";
        QTest::newRow("groq: retry-after 20 three times")
            << AiServiceType::groq << Answers{{429, "{}", "20"}} << QList<int>{20, 20}
            << "RateLimitException: Rate limit exceeded. Please try again in 20 seconds. (retry in 20 seconds)";
        QTest::newRow("groq: no header waits 60") << AiServiceType::groq << Answers{{429, "{}"}, groqOk}
                                                  << QList<int>{60} << "";
        QTest::newRow("groq: date header waits 60")
            << AiServiceType::groq << Answers{{429, "{}", "Wed, 21 Oct 2026 07:28:00 GMT"}, groqOk} << QList<int>{60}
            << "";
        // Waits past the cap (and past what a timer can hold) wait the cap.
        QTest::newRow("groq: five million seconds wait ten minutes")
            << AiServiceType::groq << Answers{{429, "{}", "5000000"}, groqOk} << QList<int>{600} << "";
        QTest::newRow("groq: more digits than an int holds")
            << AiServiceType::groq << Answers{{429, "{}", "000099999999999999999999"}, groqOk} << QList<int>{600} << "";
        QTest::newRow("groq: just under the cap") << AiServiceType::groq << Answers{{429, "{}", "599"}, groqOk}
                                                  << QList<int>{599} << "";
        QTest::newRow("gemini: RetryInfo of a year waits ten minutes")
            << AiServiceType::gemini
            << Answers{{429, R"({"error":{"details":[{"@type":"type.googleapis.com/google.rpc.RetryInfo","retryDelay":"31536000s"}]}})"},
                       geminiOk}
            << QList<int>{600} << "";
        QTest::newRow("gemini: retry in a million seconds, three times")
            << AiServiceType::gemini << Answers{{429, R"({"error":{"message":"retry in 1000000.5s"}})"}}
            << QList<int>{600, 600} << "RateLimitException: retry in 1000000.5s (retry in 600 seconds)";
        QTest::newRow("groq: server error after a wait")
            << AiServiceType::groq << Answers{{429, "{}", "3"}, {503, "down"}} << QList<int>{3}
            << "ApiException: API returned error 503 (status code: 503)";
    }

    void rateLimits()
    {
        QFETCH(AiServiceType, type);
        QFETCH(Answers, answers);
        QFETCH(QList<int>, waits);
        QFETCH(QString, failure);

        AiServer server(answers);
        auto service = clientFor(type, server.url());
        test::LogCapture log;
        const Outcome outcome = generate(*service);

        QCOMPARE(outcome.failure, failure);
        QCOMPARE(outcome.project.has_value(), failure.isEmpty());
        QCOMPARE(outcome.waits, waits);
        QStringList announced;
        for (int i = 0; i < waits.size(); ++i) {
            announced << QStringLiteral("Rate limit exceeded. Retrying in %1 seconds... (Attempt %2/3)")
                             .arg(waits[i])
                             .arg(i + 2);
        }
        QCOMPARE(outcome.retries, announced);
        QCOMPARE(int(server.received().size()), waits.size() + 1);
        const QString tag = type == AiServiceType::gemini ? "[GeminiAI] " : "[GroqAI] ";
        QVERIFY(log.contains(tag + "❌ Rate Limit Exceeded (429)"));
        QVERIFY(log.contains(tag + QStringLiteral("⏳ Will retry in %1 seconds (Attempt 2/3)").arg(waits[0])));
        QVERIFY(!log.contains(kKey));
    }

    void failures_data()
    {
        QTest::addColumn<AiServiceType>("type");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure");

        for (const auto type : {AiServiceType::gemini, AiServiceType::groq}) {
            const char *name = type == AiServiceType::gemini ? "gemini" : "groq";
            QTest::addRow("%s: 500", name) << type << 500 << QByteArray(R"({"error":"boom"})")
                                           << "ApiException: API returned error 500 (status code: 500)";
            QTest::addRow("%s: 401", name) << type << 401 << QByteArray()
                                           << "ApiException: API returned error 401 (status code: 401)";
            QTest::addRow("%s: body not JSON", name)
                << type << 200 << QByteArray("<html>") << "Exception: Failed to generate project: FormatException: ";
            QTest::addRow("%s: 50 MB body", name) << type << 200 << QByteArray(50 * 1024 * 1024, '[')
                                                  << "Exception: Failed to generate project: FormatException: ";
        }
        QTest::newRow("gemini: empty candidates") << AiServiceType::gemini << 200
                                                  << QByteArray(R"({"candidates":[]})")
                                                  << "Exception: Failed to generate project: FormatException: candidates is empty";
        QTest::newRow("gemini: text is a number")
            << AiServiceType::gemini << 200 << QByteArray(R"({"candidates":[{"content":{"parts":[{"text":5}]}}]})")
            << "Exception: Failed to generate project: FormatException: a part's text is number, not text";
        QTest::newRow("groq: empty choices") << AiServiceType::groq << 200 << QByteArray(R"({"choices":[]})")
                                             << "Exception: Failed to generate project: FormatException: choices is empty";
        QTest::newRow("groq: content is an object")
            << AiServiceType::groq << 200 << QByteArray(R"({"choices":[{"message":{"content":{}}}]})")
            << "Exception: Failed to generate project: FormatException: choices[0].message.content is object, not text";
    }

    void failures()
    {
        QFETCH(AiServiceType, type);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);

        AiServer server({{status, body.toStdString()}});
        auto service = clientFor(type, server.url());
        test::LogCapture log;
        const Outcome outcome = generate(*service);

        QVERIFY2(outcome.failure.startsWith(failure), qPrintable(outcome.failure.left(500)));
        QVERIFY(outcome.retries.isEmpty());
        QCOMPARE(server.received().size(), size_t(1));
        const QString tag = type == AiServiceType::gemini ? "[GeminiAI] " : "[GroqAI] ";
        if (status != 200) {
            QVERIFY(log.contains(tag + QStringLiteral("❌ API Error: %1").arg(status)));
            QVERIFY(log.contains(tag + "❌ Error Body: " + QString::fromUtf8(body)));
        } else {
            QVERIFY(log.contains(tag + "❌ Exception: " + outcome.failure.mid(39)));
            QVERIFY(outcome.failure.size() < 1000);
        }
        QVERIFY(!log.contains(kKey));
    }

    void answerWithoutTextIsAParseError_data()
    {
        QTest::addColumn<AiServiceType>("type");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("gemini: no candidates") << AiServiceType::gemini << QByteArray(R"({"promptFeedback":{}})");
        QTest::newRow("gemini: no parts") << AiServiceType::gemini << QByteArray(R"({"candidates":[{"content":{}}]})");
        QTest::newRow("groq: no choices") << AiServiceType::groq << QByteArray(R"({"id":"x"})");
        QTest::newRow("groq: null content") << AiServiceType::groq
                                            << QByteArray(R"({"choices":[{"message":{"content":null}}]})");
    }

    void answerWithoutTextIsAParseError()
    {
        QFETCH(AiServiceType, type);
        QFETCH(QByteArray, body);
        AiServer server({{200, body.toStdString()}});
        auto service = clientFor(type, server.url());
        const Outcome outcome = generate(*service);
        QVERIFY2(outcome.project, qPrintable(outcome.failure));
        QVERIFY(outcome.project->error);
        QVERIFY(outcome.project->error->startsWith(QStringLiteral("Failed to parse AI response: ")));
        QVERIFY(!outcome.project->isValid());
    }

    void geminiJoinsAllPartsOfTheFirstCandidate()
    {
        // Newer models may open with a part that holds only a thought signature.
        const std::string body =
            nlohmann::json{{"candidates",
                            {{{"content",
                               {{"parts",
                                 {{{"thoughtSignature", "CiIBVKhc7o"}},
                                  {{"text", R"({"projectName":"split",)"}},
                                  {{"text", R"("files":[{"path":"pubspec.yaml"}]})"}}}}}}},
                             {{"content", {{"parts", {{{"text", "ignored"}}}}}}}}}}
                .dump();
        AiServer server({{200, body}});
        auto service = clientFor(AiServiceType::gemini, server.url());
        const Outcome outcome = generate(*service);
        QVERIFY2(outcome.project, qPrintable(outcome.failure));
        QVERIFY2(!outcome.project->error, qPrintable(outcome.project->error.value_or(QString())));
        QCOMPARE(outcome.project->projectName, QStringLiteral("split"));
    }

    void refusedConnectionIsAGeneralFailure()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        for (const auto type : {AiServiceType::gemini, AiServiceType::groq}) {
            auto service = clientFor(type, url);
            test::LogCapture log;
            const Outcome outcome = generate(*service);
            QVERIFY2(outcome.failure.startsWith(QStringLiteral("Exception: Failed to generate project: ClientException: ")),
                     qPrintable(outcome.failure));
            QVERIFY(!outcome.failure.contains(kKey));
            QVERIFY(!log.contains(kKey));
        }
    }

    void unconfiguredServiceFailsWithoutRequest()
    {
        // No configuration service registered: AppConstants refuses.
        auto service = AiService::create(AiServiceType::gemini);
        const Outcome outcome = generate(*service);
        QCOMPARE(outcome.failure,
                 QStringLiteral("Exception: Failed to generate project: Bad state: FirebaseConfigService not "
                                "registered. Make sure it is initialized in main"));
    }

    void defaultWaitIsATimer()
    {
        AiServer server({{429, "{}", "1"}, {200, groqAnswer(kProjectJson)}});
        auto service = clientFor(AiServiceType::groq, server.url());
        QStringList retries;
        QElapsedTimer clock;
        clock.start();
        const auto project = test::waitFor(
            service->generateProject(QStringLiteral("x"), [&retries](const QString &text) { retries << text; }));
        QVERIFY(clock.elapsed() >= 950);
        QCOMPARE(project.projectName, QStringLiteral("notes_app"));
        QCOMPARE(retries, QStringList{"Rate limit exceeded. Retrying in 1 seconds... (Attempt 2/3)"});
    }

    void geminiRetryDelay_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warned");
        const QString later = QStringLiteral("Rate limit exceeded. Please try again later.");
        QTest::newRow("fraction rounds up") << QByteArray(R"({"error":{"message":"retry in 0.2s"}})") << 1
                                            << "retry in 0.2s" << false;
        QTest::newRow("whole seconds") << QByteArray(R"({"error":{"message":"Please retry in 30s."}})") << 30
                                       << "Please retry in 30s." << false;
        QTest::newRow("message wins over details")
            << QByteArray(R"({"error":{"message":"retry in 2s","details":[{"@type":"x/google.rpc.RetryInfo","retryDelay":"9s"}]}})")
            << 2 << "retry in 2s" << false;
        QTest::newRow("fractional retryDelay takes the digits before s")
            << QByteArray(R"({"error":{"details":[{"@type":"type.googleapis.com/google.rpc.RetryInfo","retryDelay":"1.5s"}]}})")
            << 5 << "" << false;
        QTest::newRow("two dots do not parse") << QByteArray(R"({"error":{"message":"retry in 1.2.3s"}})") << 60
                                               << later << true;
        QTest::newRow("past a double is the cap")
            << QByteArray(R"({"error":{"message":"retry in )" + QByteArray(400, '9') + R"(s"}})") << 600
            << "retry in " + QString(400, u'9') + "s" << false;
        QTest::newRow("cap itself") << QByteArray(R"({"error":{"message":"retry in 600s"}})") << 600
                                    << "retry in 600s" << false;
        QTest::newRow("just past the cap") << QByteArray(R"({"error":{"message":"retry in 600.01s"}})") << 600
                                           << "retry in 600.01s" << false;
        QTest::newRow("no error object") << QByteArray(R"({"status":429})") << 60 << later << false;
        QTest::newRow("error is text") << QByteArray(R"({"error":"slow down"})") << 60 << later << false;
        QTest::newRow("details not a list") << QByteArray(R"({"error":{"message":"m","details":{}}})") << 60
                                            << later << true;
        QTest::newRow("message not text") << QByteArray(R"({"error":{"message":1}})") << 60 << later << true;
        QTest::newRow("empty body") << QByteArray() << 60 << later << true;
    }

    void geminiRetryDelay()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, seconds);
        QFETCH(QString, message);
        QFETCH(bool, warned);
        test::LogCapture log;
        QCOMPARE(GeminiAiService::_parseRetryDelay(body), (RetryDelay{seconds, message}));
        QCOMPARE(log.contains(QStringLiteral("[GeminiAI] ⚠️ Failed to parse retry delay: ")), warned);
    }
};

QTEST_GUILESS_MAIN(TestAiClients)
#include "tst_ai_clients.moc"
