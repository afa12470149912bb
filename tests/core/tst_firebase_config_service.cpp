#include "app/core/registry/service_registry.h"
#include "app/core/values/app_constants.h"
#include "app/data/services/firebase_config_service.h"
#include "support/log_capture.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QtTest>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

const char *const kGroqKey = "gsk_Q7zXv9PwLm2KtR4s";
const char *const kGeminiKey = "AIzaSyD3fT8nQ1wXc5Vb";

std::string stringField(const std::string &value)
{
    return nlohmann::json{{"stringValue", value}}.dump();
}

std::string fullDocument()
{
    return R"({"name":"projects/p/databases/(default)/documents/config/app_config","fields":{)"
           R"("groq_api_key":)" + stringField(kGroqKey) + R"(,"groq_base_url":)"
           + stringField("https://groq.test/openai/v1") + R"(,"gemini_api_key":)" + stringField(kGeminiKey)
           + R"(,"gemini_base_url":)" + stringField("https://gemini.test/v1beta") + R"(,"support_url":)"
           + stringField("https://support.test") + "}}";
}

struct Answer {
    int status = 200;
    std::string body;
};

// Serves one fixed answer for the configuration document and records the key it was sent.
class DocumentServer : public test::TestServer
{
public:
    explicit DocumentServer(Answer answer)
    {
        routes().Get(R"(/v1/projects/([^/]+)/databases/\(default\)/documents/config/app_config)",
                     [this, answer](const httplib::Request &request, httplib::Response &response) {
                         sentKey = request.get_param_value("key");
                         sentContentType = request.get_header_value("Content-Type");
                         response.status = answer.status;
                         response.set_content(answer.body, "application/json");
                     });
        start();
    }
    std::string sentKey;
    std::string sentContentType;
};

FirestoreSettings settingsFor(const QString &url, std::chrono::milliseconds timeout = 10s)
{
    return FirestoreSettings{url, QStringLiteral("demo-project"), QStringLiteral("Zq9/+&Xw"),
                             QStringLiteral("https://console.test/rules"),
                             QStringLiteral("https://console.test/api"), timeout};
}

// Runs initialize and returns the failure text, or "" on success.
QString initializeAndCatch(FirebaseConfigService &service)
{
    try {
        test::waitFor(service.initialize());
        return {};
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

} // namespace

class TestFirebaseConfigService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ServiceRegistry::instance().clear(); }

    void loadsAllFiveValues()
    {
        DocumentServer server({200, fullDocument()});
        FirebaseConfigService service(settingsFor(server.url()));
        test::LogCapture log;
        QCOMPARE(initializeAndCatch(service), QString());

        QVERIFY(service.isInitialized);
        QCOMPARE(service.groqApiKey(), QString::fromLatin1(kGroqKey));
        QCOMPARE(service.geminiBaseUrl(), QStringLiteral("https://gemini.test/v1beta"));
        QCOMPARE(service.supportUrl(), QStringLiteral("https://support.test"));
        QCOMPARE(server.sentKey, std::string("Zq9/+&Xw"));
        QCOMPARE(server.sentContentType, std::string("application/json"));
        QVERIFY(log.contains(QStringLiteral("✅ [FirebaseConfigService] Config fetched from Firestore")));
        QVERIFY(log.contains(QStringLiteral("   - groq_base_url: https://groq.test/openai/v1")));
        QVERIFY(log.contains(QStringLiteral("   - groq_api_key: %1 characters").arg(qstrlen(kGroqKey))));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no fields") << 200 << QByteArray("{}")
                                   << "Exception: groq_api_key is not configured in Firestore.\n\n"
                                      "Available fields: \nPlease ensure the field name is exactly "
                                      "\"groq_api_key\" (case-sensitive) and has a non-empty value.";
        QTest::newRow("number value counts as empty")
            << 200 << QByteArray(R"({"fields":{"groq_api_key":{"integerValue":"5"},"x":{"stringValue":"y"}}})")
            << "Exception: groq_api_key is not configured in Firestore.\n\nAvailable fields: groq_api_key, x\n"
               "Please ensure the field name is exactly \"groq_api_key\" (case-sensitive) and has a "
               "non-empty value.";
        QTest::newRow("capitalised name does not count")
            << 200 << QByteArray(R"({"fields":{"Groq_Api_Key":{"stringValue":"k"}}})")
            << "Exception: groq_api_key is not configured in Firestore.\n\nAvailable fields: Groq_Api_Key\n"
               "Please ensure the field name is exactly \"groq_api_key\" (case-sensitive) and has a "
               "non-empty value.";
        QByteArray withoutSupport = QByteArray::fromStdString(fullDocument());
        withoutSupport.replace("support_url", "support_link");
        QTest::newRow("only support_url missing")
            << 200 << withoutSupport << "Exception: support_url is not configured in Firestore";
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "FormatException";
        QTest::newRow("number out of range") << 200 << QByteArray("-1111e11110") << "FormatException";
        QTest::newRow("not an object") << 200 << QByteArray("[1,2]")
                                       << "FormatException: The config document is not a JSON object";
        QTest::newRow("fields not an object")
            << 200 << QByteArray(R"({"fields":"x"})")
            << "FormatException: The config document's \"fields\" is not a JSON object";
        QTest::newRow("403 without message: rules")
            << 403 << QByteArray("{}") << "Exception: Missing or insufficient permissions to read Firestore";
        QTest::newRow("403 disabled API")
            << 403
            << QByteArray(R"({"error":{"message":"Cloud Firestore API has not been used in project"}})")
            << "Exception: Firestore API is not enabled in your Firebase project.\n\nTo fix this:\n"
               "1. Go to: https://console.test/api\n";
        QTest::newRow("403 body not JSON") << 403 << QByteArray("nope") << "FormatException";
        QTest::newRow("404") << 404 << QByteArray("{}")
                             << "Exception: Config document not found in Firestore.\n\nPlease create:\n"
                                "- Collection: config\n- Document: app_config\n- Add fields (String type): "
                                "groq_api_key, groq_base_url, gemini_api_key, gemini_base_url, support_url";
        QTest::newRow("500 long body") << 500 << QByteArray(1000, 'x')
                                       << "Exception: Failed to fetch from Firestore: 500\n"
                                              + QString(200, QLatin1Char('x')) + "...";
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);

        DocumentServer server({status, body.toStdString()});
        FirebaseConfigService service(settingsFor(server.url()));
        test::LogCapture log;
        const QString error = initializeAndCatch(service);

        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QVERIFY(!service.isInitialized);
        QVERIFY(log.contains(QStringLiteral("❌ [FirebaseConfigService] Firestore REST API error: ") + error));
    }

    void rulesMessageNamesConsoleAndError()
    {
        DocumentServer server({403, R"({"error":{"message":"Missing or insufficient permissions."}})"});
        FirebaseConfigService service(settingsFor(server.url()));
        const QString error = initializeAndCatch(service);
        QVERIFY(error.contains(QStringLiteral("1. Go to: https://console.test/rules\n")));
        QVERIFY(error.contains(QStringLiteral("         allow read: if true;\n")));
        QVERIFY(error.endsWith(QStringLiteral("\n\nError: Missing or insufficient permissions.")));
    }

    void hugeBodyEndsInMessage()
    {
        DocumentServer server({200, std::string(50 * 1024 * 1024, 'a')});
        FirebaseConfigService service(settingsFor(server.url()));
        QVERIFY(initializeAndCatch(service).startsWith(QStringLiteral("FormatException")));
    }

    void silentServerTimesOut()
    {
        test::TestServer server;
        server.routes().Get(".*", [](const httplib::Request &, httplib::Response &) {
            std::this_thread::sleep_for(1500ms);
        });
        server.start();
        FirebaseConfigService service(settingsFor(server.url(), 200ms));
        // The server would answer after 1.5 s: a time-out error means the 200 ms one cut it short.
        const QString error = initializeAndCatch(service);
        QVERIFY2(error.startsWith(QStringLiteral("TimeoutException")), qPrintable(error));
    }

    void refusedConnectionIsReported()
    {
        QTcpServer probe; // find a free port, then close it
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        FirebaseConfigService service(settingsFor(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        const QString error = initializeAndCatch(service);
        QVERIFY2(error.startsWith(QStringLiteral("ClientException")), qPrintable(error));
        QVERIFY(!error.contains(QStringLiteral("key=")));
    }

    void secondInitializeSendsNothing()
    {
        DocumentServer server({200, fullDocument()});
        FirebaseConfigService service(settingsFor(server.url()));
        QCOMPARE(initializeAndCatch(service), QString());
        QCOMPARE(initializeAndCatch(service), QString());
        QCOMPARE(server.requestCount(), 1);
    }

    void logNeverHoldsKeys()
    {
        test::LogCapture log;
        {
            DocumentServer server({200, fullDocument()});
            FirebaseConfigService service(settingsFor(server.url()));
            initializeAndCatch(service);
        }
        {
            QByteArray missingSupport = QByteArray::fromStdString(fullDocument()).replace("support_url", "x");
            DocumentServer server({200, missingSupport.toStdString()});
            FirebaseConfigService service(settingsFor(server.url()));
            initializeAndCatch(service);
        }
        const QString text = log.text();
        QVERIFY(!text.isEmpty());
        // No run of four or more characters of either key, nor of the backend key.
        for (const QString &key : {QString::fromLatin1(kGroqKey), QString::fromLatin1(kGeminiKey),
                                  QStringLiteral("Zq9/+&Xw")}) {
            for (int i = 0; i + 4 <= key.size(); ++i)
                QVERIFY2(!text.contains(key.mid(i, 4)), qPrintable(key.mid(i, 4)));
        }
    }

    void gettersGuardState()
    {
        FirebaseConfigService service(settingsFor(QStringLiteral("http://127.0.0.1:1")));
        QVERIFY_THROWS_EXCEPTION(StateError, service.groqApiKey());
        try {
            service.supportUrl();
        } catch (const StateError &error) {
            QCOMPARE(error.text(), QStringLiteral("Bad state: FirebaseConfigService not initialized. "
                                                  "Call initialize() first."));
        }
    }

    void appConstantsNeedRegisteredService()
    {
        test::LogCapture log;
        try {
            AppConstants::groqApiKey();
            QFAIL("no error raised");
        } catch (const StateError &error) {
            QCOMPARE(error.text(), QStringLiteral("Bad state: FirebaseConfigService not registered. Make "
                                                  "sure it is initialized in main"));
        }
        QVERIFY(log.contains(QStringLiteral("❌ [FirebaseConfigService]")));

        DocumentServer server({200, fullDocument()});
        auto service = std::make_shared<FirebaseConfigService>(settingsFor(server.url()));
        ServiceRegistry::instance().put(service);
        QCOMPARE(initializeAndCatch(*service), QString());
        QCOMPARE(AppConstants::groqBaseUrl(), QStringLiteral("https://groq.test/openai/v1"));
    }
};

QTEST_GUILESS_MAIN(TestFirebaseConfigService)
#include "tst_firebase_config_service.moc"
