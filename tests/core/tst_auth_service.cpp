#include "app/core/registry/service_registry.h"
#include "app/data/services/auth_service.h"
#include "local_backend.h"
#include "support/log_capture.h"
#include "support/running_backend.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <fstream>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

// A key that only survives the trip when the query is encoded properly.
const char *const kApiKey = "Zq9/+&Xw=k";

// Spaces at both ends belong to the password: the service must get them.
const QString kPassword = QStringLiteral("  s3cret pass  ");

// The backend as these tests run it: their key, an optional seed, protection on or off.
struct RunningBackend : test::RunningBackend {
    explicit RunningBackend(bool enumerationProtection = false, nlohmann::json seed = nlohmann::json::object())
        : test::RunningBackend(backend::BackendOptions{"vantelo-local", kApiKey, std::move(seed), enumerationProtection})
    {
    }
};

// Records what the service tells the user.
class Notices
{
public:
    explicit Notices(AuthService &service)
    {
        QObject::connect(&service, &AuthService::userMessage, &service,
                         [this](const UserMessage &message) { list.append(message); });
    }
    QList<UserMessage> list;
};

IdentitySettings settingsFor(const QString &url, std::chrono::milliseconds timeout = 30s)
{
    return IdentitySettings{url, QString::fromLatin1(kApiKey), timeout};
}

enum class Call { signIn, registration, reset };

// Runs one call and answers whether it succeeded.
bool run(AuthService &service, Call call, const QString &email, const QString &password)
{
    switch (call) {
    case Call::signIn:
        return test::waitFor(service.signInWithEmailAndPassword(email, password)).has_value();
    case Call::registration:
        return test::waitFor(service.registerWithEmailAndPassword(email, password)).has_value();
    case Call::reset:
        return test::waitFor(service.sendPasswordResetEmail(email));
    }
    return false;
}

void verifyLoginFailed(const Notices &notices, const QString &message)
{
    QCOMPARE(notices.list.size(), 1);
    const UserMessage &notice = notices.list.first();
    QCOMPARE(notice.severity, MessageSeverity::error);
    QCOMPARE(notice.title, QStringLiteral("Login Failed"));
    QCOMPARE(notice.text, message);
    QCOMPARE(notice.duration, std::chrono::milliseconds(3000));
    QCOMPARE(notice.placement, UserMessage::Placement::bottom);
}

} // namespace

Q_DECLARE_METATYPE(Call)

class TestAuthService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { ServiceRegistry::instance().clear(); }

    void signInAndOutAgainstLocalBackend()
    {
        RunningBackend server;
        server.backend().addAccount("ada@example.com", kPassword.toStdString());
        AuthService service(settingsFor(server.url()));
        QSignalSpy changes(&service, &AuthService::authenticationChanged);
        Notices notices(service);
        test::LogCapture log;

        // The e-mail goes out trimmed (the backend refuses spaces), the password as typed.
        const auto credential = test::waitFor(
            service.signInWithEmailAndPassword(QStringLiteral("  Ada@Example.com \t"), kPassword));
        QVERIFY(credential.has_value());
        QCOMPARE(credential->user.email, std::optional(QStringLiteral("ada@example.com")));
        QVERIFY(service.isAuthenticated());
        QCOMPARE(service.user()->email, std::optional(QStringLiteral("ada@example.com")));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.last().first().toBool(), true);
        QVERIFY(notices.list.isEmpty());
        QVERIFY(log.contains(QStringLiteral("✅ [AuthService] REST API sign in SUCCESS")));
        QVERIFY(log.contains(QStringLiteral("🔵 Password length: 15")));
        QVERIFY(log.contains(QStringLiteral("✅ User ID: ")));

        test::waitFor(service.signOut());
        QVERIFY(!service.isAuthenticated());
        QVERIFY(!service.user().has_value());
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.last().first().toBool(), false);
        QVERIFY(log.contains(QStringLiteral("✅ [AuthService] Signed out (Windows)")));

        // The same password without its spaces is another password.
        QVERIFY(!run(service, Call::signIn, QStringLiteral("ada@example.com"), kPassword.trimmed()));
        verifyLoginFailed(notices, QStringLiteral("Incorrect password. Please try again"));
        QVERIFY(!service.isAuthenticated());

        QVERIFY(!log.contains(kPassword.trimmed()));
        QVERIFY(!log.contains(QString::fromLatin1(kApiKey)));
    }

    void registrationSignsInAndResetIsSent()
    {
        RunningBackend server;
        AuthService service(settingsFor(server.url()));
        Notices notices(service);
        test::LogCapture log;

        const auto credential = test::waitFor(
            service.registerWithEmailAndPassword(QStringLiteral(" new@example.com "), kPassword));
        QVERIFY(credential.has_value());
        QVERIFY(service.isAuthenticated());
        QCOMPARE(service.user()->email, std::optional(QStringLiteral("new@example.com")));

        // The new account signs in again from a fresh service.
        AuthService other(settingsFor(server.url()));
        QVERIFY(run(other, Call::signIn, QStringLiteral("new@example.com"), kPassword));

        QVERIFY(run(service, Call::reset, QStringLiteral(" new@example.com"), {}));
        QCOMPARE(server.backend().passwordResetRequests(), std::vector<std::string>{"new@example.com"});
        QCOMPARE(notices.list,
                 QList<UserMessage>({{.severity = MessageSeverity::success,
                                      .title = QStringLiteral("Success"),
                                      .text = QStringLiteral("Password reset email sent"),
                                      .duration = std::chrono::milliseconds(3000),
                                      .placement = UserMessage::Placement::bottom}}));

        QVERIFY(!log.contains(kPassword.trimmed()));
    }

    void backendErrors_data()
    {
        QTest::addColumn<bool>("protection");
        QTest::addColumn<Call>("call");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");

        const QString known = QStringLiteral("ada@example.com");
        const QString unknown = QStringLiteral("bob@example.com");
        QTest::newRow("unknown e-mail") << false << Call::signIn << unknown << kPassword
                                        << "No account found with this email address";
        QTest::newRow("wrong password, protected") << true << Call::signIn << known << QStringLiteral("wrong-one")
                                                   << "Invalid email or password";
        QTest::newRow("unknown e-mail, protected") << true << Call::signIn << unknown << kPassword
                                                   << "Invalid email or password";
        QTest::newRow("malformed e-mail") << false << Call::signIn << QStringLiteral("ada@example") << kPassword
                                          << "Invalid email address format";
        QTest::newRow("missing password: unmapped") << false << Call::signIn << known << QString()
                                                    << "Authentication failed";
        QTest::newRow("disabled account") << false << Call::signIn << QStringLiteral("off@example.com")
                                          << kPassword << "This account has been disabled";
        QTest::newRow("existing account, other case") << false << Call::registration
                                                      << QStringLiteral("ADA@example.com") << kPassword
                                                      << "An account already exists with this email";
        QTest::newRow("weak password with explanation") << false << Call::registration << unknown
                                                        << QStringLiteral("12345") << "The password is too weak";
        QTest::newRow("register malformed e-mail") << false << Call::registration << QStringLiteral("no at")
                                                   << kPassword << "Invalid email address format";
        QTest::newRow("reset for unknown address") << false << Call::reset << unknown << QString()
                                                   << "No account found with this email address";
    }

    void backendErrors()
    {
        QFETCH(bool, protection);
        QFETCH(Call, call);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, expected);

        RunningBackend server(protection);
        server.backend().addAccount("ada@example.com", kPassword.toStdString());
        server.backend().addAccount("off@example.com", kPassword.toStdString(), true);
        AuthService service(settingsFor(server.url()));
        Notices notices(service);

        QVERIFY(!run(service, call, email, password));
        verifyLoginFailed(notices, expected);
        QVERIFY(!service.isAuthenticated());
        QVERIFY(server.backend().passwordResetRequests().empty());
    }

    void resetForUnknownAddressIsSilentWhenProtected()
    {
        RunningBackend server(true);
        AuthService service(settingsFor(server.url()));
        QVERIFY(run(service, Call::reset, QStringLiteral("bob@example.com"), {}));
        QVERIFY(server.backend().passwordResetRequests().empty());
    }

    void wrongApiKeyIsRefused()
    {
        RunningBackend server;
        server.backend().addAccount("ada@example.com", kPassword.toStdString());
        IdentitySettings settings = settingsFor(server.url());
        settings.apiKey = QStringLiteral("local-dev-key");
        AuthService service(settings);
        Notices notices(service);
        test::LogCapture log;
        QVERIFY(!run(service, Call::signIn, QStringLiteral("ada@example.com"), kPassword));
        verifyLoginFailed(notices, QStringLiteral("Authentication failed"));
        QVERIFY(log.contains(QStringLiteral("❌ [FirebaseRestAuth] Sign in error: Exception: FIREBASE_ERROR: "
                                            "API key not valid. Please pass a valid API key.")));
    }

    // Answers the local backend never gives.
    void oddAnswers_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");

        const auto error = [](const char *message) {
            return QByteArray::fromStdString(nlohmann::json{{"error", {{"code", 400}, {"message", message}}}}.dump());
        };
        QTest::newRow("too many attempts") << Call::signIn << 400
                                           << error("TOO_MANY_ATTEMPTS_TRY_LATER : Access to this account has "
                                                    "been temporarily disabled.")
                                           << "Too many failed attempts. Please try again later";
        QTest::newRow("operation not allowed") << Call::registration << 400 << error("OPERATION_NOT_ALLOWED")
                                               << "Email/password authentication is not enabled";
        QTest::newRow("first code in table order wins")
            << Call::signIn << 400 << error("EMAIL_NOT_FOUND or INVALID_LOGIN_CREDENTIALS")
            << "Invalid email or password";
        QTest::newRow("codes are case-sensitive") << Call::signIn << 400 << error("email_not_found")
                                                  << "Authentication failed";
        QTest::newRow("unknown code with quoted message")
            << Call::signIn << 400 << error(R"(QUOTA_EXCEEDED {"message" : "Try again tomorrow"})")
            << "Try again tomorrow";
        QTest::newRow("unknown code, reset") << Call::reset << 400
                                             << error(R"(QUOTA_EXCEEDED {"message":"Slow down"})") << "Slow down";
        QTest::newRow("unknown code alone") << Call::signIn << 400 << error("QUOTA_EXCEEDED")
                                            << "Authentication failed";
        QTest::newRow("no error object") << Call::signIn << 400 << QByteArray(R"({"status":"bad"})")
                                         << "Authentication failed";
        QTest::newRow("error is not an object") << Call::registration << 400
                                                << QByteArray(R"({"error":"EMAIL_EXISTS"})")
                                                << "Authentication failed";
        QTest::newRow("message is not text") << Call::reset << 400 << QByteArray(R"({"error":{"message":7}})")
                                             << "Authentication failed";
        QTest::newRow("not JSON") << Call::signIn << 502 << QByteArray("<html>Bad gateway</html>")
                                  << "Authentication failed";
        QTest::newRow("JSON list") << Call::registration << 400 << QByteArray(R"(["EMAIL_EXISTS"])")
                                   << "Authentication failed";
        QTest::newRow("success that is not an object") << Call::signIn << 200 << QByteArray("[1]")
                                                       << "Authentication failed";
        QTest::newRow("success without a token") << Call::signIn << 200
                                                 << QByteArray(R"({"email":"ada@example.com"})")
                                                 << "Authentication failed";
        QTest::newRow("success that is not JSON") << Call::registration << 200 << QByteArray("{\"idToken\":")
                                                  << "Authentication failed";
        QTest::newRow("huge body, not JSON") << Call::signIn << 400 << QByteArray(8 * 1024 * 1024, 'x')
                                             << "Authentication failed";
        QTest::newRow("huge message") << Call::signIn << 400
                                      << error(("BIG " + std::string(8 * 1024 * 1024, 'y')).c_str())
                                      << "Authentication failed";
    }

    void oddAnswers()
    {
        QFETCH(Call, call);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);

        test::TestServer server;
        server.routes().Post(".*", [&](const httplib::Request &, httplib::Response &response) {
            response.status = status;
            response.set_content(body.toStdString(), "application/json");
        });
        server.start();
        AuthService service(settingsFor(server.url()));
        Notices notices(service);
        test::LogCapture log;

        QVERIFY(!run(service, call, QStringLiteral("ada@example.com"), kPassword));
        verifyLoginFailed(notices, expected);
        QVERIFY(!service.isAuthenticated());
        // The log says why, but never floods.
        QVERIFY(log.contains(QStringLiteral("❌ [FirebaseRestAuth] ")));
        QVERIFY(log.text().size() < 20000);
    }

    void requestsHaveTheServiceShape()
    {
        struct Seen {
            std::string path, key, contentType, body;
        };
        std::vector<Seen> seen;
        std::mutex mutex;
        test::TestServer server;
        server.routes().Post(".*", [&](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(mutex);
            seen.push_back({request.path, request.get_param_value("key"), request.get_header_value("Content-Type"),
                            request.body});
            response.set_content(R"({"idToken":"tok-id-7781","email":"ada@example.com","localId":"uid-42",)"
                                 R"("refreshToken":"tok-refresh-9902","expiresIn":"3600"})",
                                 "application/json");
        });
        server.start();
        AuthService service(settingsFor(server.url()));
        test::LogCapture log;

        QVERIFY(run(service, Call::signIn, QStringLiteral(" ada@example.com\n"), kPassword));
        QVERIFY(run(service, Call::registration, QStringLiteral("ada@example.com"), QStringLiteral("p\"w\\")));
        QVERIFY(run(service, Call::reset, QStringLiteral("\tada@example.com "), {}));

        const std::vector<std::pair<std::string, std::string>> expected{
            {"/v1/accounts:signInWithPassword",
             R"({"email":"ada@example.com","password":"  s3cret pass  ","returnSecureToken":true})"},
            {"/v1/accounts:signUp",
             "{\"email\":\"ada@example.com\",\"password\":\"p\\\"w\\\\\",\"returnSecureToken\":true}"},
            {"/v1/accounts:sendOobCode", R"({"requestType":"PASSWORD_RESET","email":"ada@example.com"})"},
        };
        QCOMPARE(seen.size(), expected.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            QCOMPARE(seen[i].path, expected[i].first);
            QCOMPARE(seen[i].body, expected[i].second);
        }
        for (const Seen &request : seen) {
            QCOMPARE(request.key, std::string(kApiKey));
            QCOMPARE(request.contentType, std::string("application/json"));
        }
        QVERIFY(log.contains(QStringLiteral("✅ User ID: uid-42")));
        for (const char *secret : {"tok-id-7781", "tok-refresh-9902", kApiKey, "s3cret"})
            QVERIFY2(!log.contains(QString::fromLatin1(secret)), secret);
    }

    void connectionFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused") << "refused";
        QTest::newRow("never answers") << "silent";
        QTest::newRow("answer never ends") << "endless";
    }

    void connectionFailures()
    {
        QFETCH(QString, kind);

        std::atomic<bool> stopping{false};
        test::TestServer server;
        server.routes().Post(".*", [&](const httplib::Request &, httplib::Response &response) {
            if (kind == QLatin1String("silent")) {
                while (!stopping)
                    std::this_thread::sleep_for(10ms);
                return;
            }
            // Headers at once, then a trickle of body that never ends.
            response.set_chunked_content_provider("application/json",
                                                  [&stopping](std::size_t, httplib::DataSink &sink) {
                                                      std::this_thread::sleep_for(20ms);
                                                      return !stopping && sink.write("{", 1);
                                                  });
        });
        QString url = server.url();
        if (kind == QLatin1String("refused")) {
            QTcpServer probe; // find a free port, then close it
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
            probe.close();
        } else {
            server.start();
        }

        AuthService service(settingsFor(url, 300ms));
        Notices notices(service);
        test::LogCapture log;
        QVERIFY(!run(service, Call::signIn, QStringLiteral("ada@example.com"), kPassword));
        stopping = true;

        verifyLoginFailed(notices, QStringLiteral("Authentication failed"));
        QVERIFY(!service.isAuthenticated());
        QVERIFY(log.contains(QStringLiteral("❌ [AuthService] REST API error: ")));
        QVERIFY(!log.contains(QString::fromLatin1(kApiKey)));
    }

    void serviceGoneWhileRequestRuns()
    {
        test::TestServer server;
        server.routes().Post(".*", [](const httplib::Request &, httplib::Response &response) {
            std::this_thread::sleep_for(100ms);
            response.set_content(R"({"idToken":"t","email":"ada@example.com"})", "application/json");
        });
        server.start();
        auto service = std::make_unique<AuthService>(settingsFor(server.url()));
        auto signIn = service->signInWithEmailAndPassword(QStringLiteral("ada@example.com"), kPassword);
        service.reset();
        QVERIFY(!test::waitFor(std::move(signIn)).has_value());
    }

    void defaultTimeOutIsThirtySeconds()
    {
        QCOMPARE(IdentitySettings::fromBuild().timeout, std::chrono::milliseconds(30s));
    }

    void instanceNeedsRegistration()
    {
        test::LogCapture log;
        QVERIFY_THROWS_EXCEPTION(NotRegisteredError, AuthService::instance());
        QVERIFY(log.contains(QStringLiteral("❌ [AuthService] AuthService is not registered")));

        const auto registered = std::make_shared<AuthService>();
        ServiceRegistry::instance().put(registered);
        QCOMPARE(AuthService::instance(), registered);
    }

    void backendSeedAccounts()
    {
        // The shipped seed's demo account, as README tells developers to use it.
        std::ifstream file(VANTELO_SEED_FILE);
        RunningBackend server(false, nlohmann::json::parse(file));
        AuthService service(settingsFor(server.url()));
        QVERIFY(run(service, Call::signIn, QStringLiteral("demo@vantelo.local"), QStringLiteral("vantelo-demo")));

        for (const char *bad : {R"({"accounts":{"email":"a@b.c"}})", R"({"accounts":[{"email":"a@b.c"}]})",
                                R"({"accounts":[{"email":"a@b.c","password":"12345"}]})",
                                R"({"accounts":[{"email":"a@b.c","password":"123456","disabled":"no"}]})"}) {
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     backend::LocalBackend(backend::BackendOptions{
                                         "p", "k", nlohmann::json::parse(bad), false}));
        }
    }
};

QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
