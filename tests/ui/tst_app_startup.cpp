#include "local_backend.h"

#include <QProcess>
#include <QtTest>

#include <thread>

using namespace vantelo;

namespace {

// The app built with a test hook that points it at a local document server.
struct AppRun {
    int exitCode = -1;
    QString output;
    bool finished = false;
};

AppRun runApp(const std::string &backendUrl, bool stopAtFirstFrame)
{
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vantelo.navigation.debug=true"));
    environment.insert(QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), QString::fromStdString(backendUrl));
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(VANTELO_UNDER_TEST), {});
    AppRun run;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (app.waitForReadyRead(200))
            run.output += QString::fromUtf8(app.readAll());
        if (stopAtFirstFrame && run.output.contains(QStringLiteral("first frame shown")))
            break;
        if (app.state() == QProcess::NotRunning)
            break;
    }
    if (app.state() != QProcess::NotRunning) {
        app.terminate();
        app.waitForFinished(10000);
    } else {
        run.finished = true;
        run.exitCode = app.exitCode();
    }
    run.output += QString::fromUtf8(app.readAll());
    return run;
}

struct RunningBackend {
    explicit RunningBackend(backend::BackendOptions options)
        : server(std::move(options))
    {
        server.bind(0);
        thread = std::thread([this] { server.serve(); });
    }
    ~RunningBackend()
    {
        // A stop that comes before serving has begun would be lost.
        while (!server.isRunning())
            std::this_thread::yield();
        server.stop();
        thread.join();
    }
    backend::LocalBackend server;
    std::thread thread;
};

backend::BackendOptions seededOptions(const std::string &apiKey)
{
    backend::BackendOptions options;
    options.projectId = VANTELO_PROJECT_ID;
    options.apiKey = apiKey;
    options.seed = backend::readSeedFile(VANTELO_DEFAULT_SEED);
    return options;
}

} // namespace

class TestAppStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAgainstTheLocalBackend()
    {
        RunningBackend backend(seededOptions(VANTELO_API_KEY));
        const AppRun run = runApp(backend.server.baseUrl(), true);
        QVERIFY2(run.output.contains(QStringLiteral("✅ [main] FirebaseConfigService initialized (Windows - Firestore)")),
                 qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("🔵 [main] Platform: Windows/Desktop")));
        QVERIFY(run.output.contains(QStringLiteral("first frame shown")));
        QVERIFY(!run.output.contains(QStringLiteral("local-groq-key")));
    }

    void refusesToStartWithoutConfiguration()
    {
        // The backend expects another key: every read is refused with 403.
        RunningBackend backend(seededOptions("a-different-key"));
        const AppRun run = runApp(backend.server.baseUrl(), false);
        QVERIFY2(run.finished, qPrintable(run.output));
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.output.contains(QStringLiteral(
            "❌ [main] FirebaseConfigService initialization failed: Exception: Missing or insufficient "
            "permissions to read Firestore document.")));
        QVERIFY(run.output.contains(QStringLiteral("Error: Missing or insufficient permissions.")));
        QVERIFY(run.output.contains(QStringLiteral("❌ [main] Stack trace: ")));
        QVERIFY(run.output.contains(QStringLiteral("❌ [main] App cannot start without configuration values")));
        QVERIFY(!run.output.contains(QStringLiteral("first frame shown")));
    }
};

QTEST_GUILESS_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
