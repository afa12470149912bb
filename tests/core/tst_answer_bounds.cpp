// Every outside answer is bounded: in size while it arrives (by the length it
// announces and by the bytes it sends) and in depth when it is read. Either
// way it ends as a clear failure, never as a hang or a crash.

#include "app/core/network/http_client.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/json_depth.h"
#include "app/core/utils/outside_text.h"
#include "app/data/models/flutter_version_model.h"
#include "app/data/models/pub_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/ai_answer_readers.h"
#include "app/data/services/ai_service.h"
#include "app/data/services/config_document_reader.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/firebase_rest_auth.h"
#include "app/data/services/identity_answer_readers.h"
#include "support/log_capture.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

// Letters that do not compress: the test server compresses its answers, and
// the client refuses bodies that inflate far beyond what was sent.
QByteArray noise(qint64 size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, Qt::Uninitialized);
    static const QByteArray letters = QByteArrayLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    for (char &c : bytes)
        c = letters.at(random.bounded(int(letters.size())));
    return bytes;
}

// The test server would compress a JSON type, slowly, for tens of megabytes;
// the clients do not look at the type.
const char *const kUncompressed = "application/octet-stream";

enum class Kind { catalogue, registry, configuration, identity, groq, gemini };

// How the server answers every request.
enum class Body {
    empty,     // 200 with nothing: an answer that cannot be read
    announced, // a length past the limit in the headers, then silence
    streamed,  // chunks without a length, for ever
};

constexpr auto kClientTimeout = 6s;

class BodyServer : public test::TestServer
{
public:
    BodyServer(Body body, qint64 limit)
    {
        const auto answer = [this, body, limit](const httplib::Request &, httplib::Response &response) {
            response.status = 200;
            switch (body) {
            case Body::empty:
                response.set_content("", "application/json");
                break;
            case Body::announced:
                // Only a client that reads the announced length ends before the stall does.
                response.set_content_provider(std::size_t(limit) + 1, kUncompressed,
                                              [this](std::size_t, std::size_t, httplib::DataSink &) {
                                                  stall();
                                                  return false;
                                              });
                break;
            case Body::streamed:
                response.set_chunked_content_provider(kUncompressed, [this](std::size_t, httplib::DataSink &sink) {
                    static const std::string chunk = noise(256 * 1024).toStdString();
                    if (m_stop || m_sent > kStreamCeiling || !sink.write(chunk.data(), chunk.size()))
                        return false;
                    m_sent += qint64(chunk.size());
                    return true;
                });
                break;
            }
        };
        routes().Get(".*", answer);
        routes().Post(".*", answer);
        start();
    }

    ~BodyServer()
    {
        m_stop = true;
        stop();
    }

    qint64 sent() const { return m_sent; }
    void release() { m_stop = true; }

    // Far past every limit: a client that never stops reading meets this.
    static constexpr qint64 kStreamCeiling = 256 * answer_limits::kMegabyte;

private:
    void stall()
    {
        for (int i = 0; i < 1000 && !m_stop; ++i)
            std::this_thread::sleep_for(10ms);
    }

    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
};

qint64 limitOf(Kind kind)
{
    switch (kind) {
    case Kind::catalogue:
        return answer_limits::catalogue;
    case Kind::registry:
        return answer_limits::registry;
    case Kind::configuration:
        return answer_limits::configuration;
    case Kind::identity:
        return answer_limits::identity;
    case Kind::groq:
    case Kind::gemini:
        return answer_limits::ai;
    }
    return 0;
}

QString failureOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    }
}

// What the kind's real client makes of the server's answer, as a user would
// meet it: the failure text, or what came back.
QString outcomeOf(Kind kind, const QString &url)
{
    try {
        switch (kind) {
        case Kind::catalogue: {
            FlutterVersionProvider provider(url, QStringLiteral("releases_linux.json"));
            provider.setTimeout(kClientTimeout);
            test::waitFor(provider.getFlutterVersions());
            return QStringLiteral("read");
        }
        case Kind::registry: {
            FlutterPackagesProvider provider(url + QStringLiteral("/api"));
            provider.setTimeout(kClientTimeout);
            const PubResponse response = test::waitFor(provider.getPackageDetails(QStringLiteral("http")));
            return QStringLiteral("%1 usable: %2 (%3)").arg(response.statusCode).arg(response.isUsable()).arg(response.statusText);
        }
        case Kind::configuration: {
            FirebaseConfigService service(
                FirestoreSettings{url, QStringLiteral("p"), QStringLiteral("k"), {}, {}, kClientTimeout});
            test::waitFor(service.initialize());
            return QStringLiteral("read");
        }
        case Kind::identity: {
            const SignInRecord record = test::waitFor(FirebaseRestAuth::signInWithEmailPassword(
                QStringLiteral("ada@example.com"), QStringLiteral("secret1"),
                IdentitySettings{url, QStringLiteral("k"), kClientTimeout}));
            return QStringLiteral("signed in ") + record.email;
        }
        case Kind::groq:
        case Kind::gemini: {
            auto service = AiService::create(kind == Kind::groq ? AiServiceType::groq : AiServiceType::gemini);
            service->setEndpoint({url + QStringLiteral("/model"), QStringLiteral("k")});
            service->setTimeout(kClientTimeout);
            service->setWait([](std::chrono::seconds) -> QCoro::Task<> { co_return; });
            const AiGeneratedProject project = test::waitFor(service->generateProject(QStringLiteral("x"), {}));
            return QStringLiteral("project ") + project.error.value_or(project.projectName);
        }
        }
    } catch (const test::WaitTimedOut &) {
        throw;
    } catch (...) {
        return failureOf(std::current_exception());
    }
    return {};
}

// Deeper than the readers allow, yet small.
QByteArray nested(int depth, const QByteArray &inside = {})
{
    return QByteArray(depth, '[') + inside + QByteArray(depth, ']');
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Body)

class TestAnswerBounds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*.info=false"));
    }

    void overLimitSaysHowLarge_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Body>("body");
        const std::pair<const char *, Kind> kinds[] = {
            {"catalogue", Kind::catalogue}, {"registry", Kind::registry}, {"configuration", Kind::configuration},
            {"identity", Kind::identity},   {"groq", Kind::groq},         {"gemini", Kind::gemini}};
        for (const auto &[name, kind] : kinds) {
            QTest::addRow("%s, announced length", name) << kind << Body::announced;
            QTest::addRow("%s, streamed", name) << kind << Body::streamed;
        }
    }

    // A cut answer is named as one, with its limit, never as an answer that could not be parsed.
    void overLimitSaysHowLarge()
    {
        QFETCH(Kind, kind);
        QFETCH(Body, body);
        const qint64 limit = limitOf(kind);

        BodyServer large(body, limit);
        QElapsedTimer clock;
        clock.start();
        const QString outcome = outcomeOf(kind, large.url());
        large.release();
        const QString expected = QStringLiteral("The answer from %1 is larger than %2")
                                     .arg(OutsideText::leftToRight(QStringLiteral("127.0.0.1")), FileUtils::sizeText(limit));
        QVERIFY2(outcome.contains(expected), qPrintable(outcome));
        QVERIFY2(!outcome.contains(QStringLiteral("parse"), Qt::CaseInsensitive), qPrintable(outcome));
        if (body == Body::announced) {
            // Ended on the headers, long before the stalled body or the time-out.
            QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        } else {
            // Stopped near the limit; the rest is what sat in the socket buffers.
            QVERIFY2(large.sent() < limit + 32 * answer_limits::kMegabyte, qPrintable(QString::number(large.sent())));
        }
    }

    void answerWithinLimitIsRead()
    {
        // The guard must not cut an answer that fits: a catalogue just under its limit reads.
        const QByteArray head = "{\"base_url\":\"https://x\",\"current_release\":{\"stable\":\"a\"},\"releases\":[],\"pad\":\"";
        const QByteArray tail = "\"}";
        const QByteArray catalogue = head + noise(answer_limits::catalogue - head.size() - tail.size()) + tail;
        QCOMPARE(catalogue.size(), answer_limits::catalogue);
        test::TestServer server;
        server.routes().Get(".*", [&catalogue](const httplib::Request &, httplib::Response &response) {
            response.set_content(catalogue.constData(), std::size_t(catalogue.size()), kUncompressed);
        });
        server.start();
        QCOMPARE(outcomeOf(Kind::catalogue, server.url()), QStringLiteral("read"));
    }

    void tooDeepIsUnreadable_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QByteArray>("body");
        const QByteArray deep = nested(kJsonNestingLimit + 1);
        const QByteArray huge = QByteArray(5'000'000, '[');
        for (const auto &[name, text] : {std::pair{"past the limit", deep}, std::pair{"five million open", huge}}) {
            QTest::addRow("catalogue, %s", name) << 0 << R"({"base_url":"x","ignored":)" + text + "}";
            QTest::addRow("registry, %s", name) << 1 << R"({"name":"a","versions":)" + text + "}";
            QTest::addRow("configuration, %s", name) << 2 << R"({"fields":)" + text + "}";
            QTest::addRow("identity, %s", name) << 3 << R"({"idToken":"t","x":)" + text + "}";
            QTest::addRow("groq, %s", name) << 4 << R"({"choices":)" + text + "}";
        }
    }

    void tooDeepIsUnreadable()
    {
        QFETCH(int, reader);
        QFETCH(QByteArray, body);
        switch (reader) {
        case 0:
            QVERIFY_THROWS_EXCEPTION(FormatException, FlutterVersion::fromJsonText(body));
            QVERIFY_THROWS_EXCEPTION(FormatException, FlutterVersion::fromJsonTree(body));
            break;
        case 1:
            QVERIFY(decodeRegistryAnswer(body).is_null());
            break;
        case 2: {
            const ConfigDocumentReader config(QStringLiteral("r"), QStringLiteral("a"));
            QVERIFY_THROWS_EXCEPTION(FormatException, config.read(200, body));
            QVERIFY_THROWS_EXCEPTION(FormatException, config.read(403, body));
            break;
        }
        case 3:
            QVERIFY_THROWS_EXCEPTION(FormatException, identity_answers::signInRecord(body));
            QVERIFY_THROWS_EXCEPTION(FormatException, identity_answers::errorMessage(body));
            break;
        case 4:
            QVERIFY_THROWS_EXCEPTION(FormatException, ai_answers::groqText(body));
            break;
        }
    }

    void depthAtTheLimitIsRead()
    {
        // The guard's edge: exactly kJsonNestingLimit levels still read.
        const QByteArray inner = nested(kJsonNestingLimit - 2);
        const FlutterVersion catalogue = FlutterVersion::fromJsonText(
            R"({"base_url":"x","current_release":{"stable":"a","ignored":)" + inner + R"(},"releases":[]})");
        QCOMPARE(catalogue.baseUrl, QStringLiteral("x"));
        QCOMPARE(FlutterVersion::fromJsonTree(R"({"base_url":"x","current_release":{"stable":"a","ignored":)" + inner
                                              + R"(},"releases":[]})"),
                 catalogue);
        QCOMPARE(decodeRegistryAnswer(R"({"name":)" + nested(kJsonNestingLimit - 1) + "}").is_object(), true);
        QCOMPARE(identity_answers::signInRecord(R"({"idToken":"t","x":)" + nested(kJsonNestingLimit - 1) + "}").idToken,
                 QStringLiteral("t"));
    }
};

QTEST_GUILESS_MAIN(TestAnswerBounds)
#include "tst_answer_bounds.moc"
