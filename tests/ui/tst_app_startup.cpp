/*
 * Starts the built app as a process of its own against a local document server and judges it by
 * its merged output, its exit code and the processes it leaves behind. startApp prepares the
 * environment and launches; runApp adds a loop that collects output until the first frame, the end
 * of the process or a 60-second deadline. The last test drives QProcess itself, because it must
 * look at child processes while the app is still running. The server is created before the app in
 * each test, since its address goes into the app's environment.
 */
#include "support/process_probe.h"
#include "support/running_backend.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace vantelo;

namespace {

// The app built with a test hook that points it at a local document server.
struct AppRun {
    // Stays -1 when runApp had to terminate the app, so only a process that ended by itself
    // reports a code.
    int exitCode = -1;
    QString output;
    bool finished = false;
};

void startApp(QProcess &app, const std::string &backendUrl, const QMap<QString, QString> &extraEnvironment = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vantelo.navigation.debug=true"));
    environment.insert(QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), QString::fromStdString(backendUrl));
    // Inserted last, so a caller's entry replaces an inherited or default one of the same name, as
    // PATH does in quittingStopsEveryTool.
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        environment.insert(it.key(), it.value());
    app.setProcessEnvironment(environment);
    // readAll() reads the standard output channel; merging brings in what the app writes to
    // standard error.
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(VANTELO_UNDER_TEST), {});
}

AppRun runApp(const std::string &backendUrl, bool stopAtFirstFrame)
{
    QProcess app;
    startApp(app, backendUrl);
    AppRun run;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        // Waiting in slices of 200 ms lets the loop check the deadline and the process state even
        // while the app prints nothing.
        if (app.waitForReadyRead(200))
            run.output += QString::fromUtf8(app.readAll());
        if (stopAtFirstFrame && run.output.contains(QStringLiteral("first frame shown")))
            break;
        if (app.state() == QProcess::NotRunning)
            break;
    }
    // Still running means the first frame was seen or the deadline passed; finished then stays
    // false.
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
        test::RunningBackend backend(seededOptions(VANTELO_API_KEY));
        const AppRun run = runApp(backend.backend().baseUrl(), true);
        QVERIFY2(run.output.contains(QStringLiteral("✅ [main] FirebaseConfigService initialized (Windows - Firestore)")),
                 qPrintable(run.output));
        QVERIFY(run.output.contains(QStringLiteral("🔵 [main] Platform: Windows/Desktop")));
        QVERIFY(run.output.contains(QStringLiteral("first frame shown")));
        QVERIFY(!run.output.contains(QStringLiteral("local-groq-key")));
    }

    void refusesToStartWithoutConfiguration()
    {
        // The backend expects another key: every read is refused with 403.
        test::RunningBackend backend(seededOptions("a-different-key"));
        // Without the first-frame stop, the loop ends when the app exits. An app that kept running
        // would reach the deadline and fail the next check.
        const AppRun run = runApp(backend.backend().baseUrl(), false);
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

    void quittingStopsEveryTool()
    {
        // Step 3 asks FVM for its versions when it opens; this FVM hangs, with a
        // child of its own, and shrugs off SIGTERM.
        QTemporaryDir scratch;
        const QString pids = scratch.filePath(QStringLiteral("pids"));
        test::RunningBackend backend(seededOptions(VANTELO_API_KEY));
        QProcess app;
        startApp(app, backend.backend().baseUrl(),
                 {{QStringLiteral("PATH"), QStringLiteral(VANTELO_FAKES_BIN ":") + qEnvironmentVariable("PATH")},
                  {QStringLiteral("VANTELO_FAKE_HANG"), QStringLiteral("fvm:*")},
                  {QStringLiteral("VANTELO_FAKE_IGNORE_TERM"), QStringLiteral("1")},
                  {QStringLiteral("VANTELO_FAKE_PIDS"), pids},
                  {QStringLiteral("VANTELO_TEST_OPEN_ROUTE"), QStringLiteral("/step3-flutter-version")},
                  {QStringLiteral("FLUTTER_STORAGE_BASE_URL"), QStringLiteral("http://127.0.0.1:9")},
                  {QStringLiteral("XDG_CACHE_HOME"), scratch.filePath(QStringLiteral("cache"))}});
        // Two entries are the hanging tool and its child. Quitting earlier could leave one of them
        // unrecorded and so unchecked.
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 30000);
        const QList<qint64> tools = test::recordedPids(pids);
        // Shows that the tools outlive their start, so that allEnded() after the quit can be
        // credited to the quit.
        QVERIFY(!test::allEnded(tools));

        // What a session's end or Ctrl-C in the terminal sends.
        QElapsedTimer quitting;
        quitting.start();
        app.terminate();
        QVERIFY(app.waitForFinished(10000));
        const QString output = QString::fromUtf8(app.readAll());
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QVERIFY2(app.exitCode() == 0, qPrintable(output));
        QVERIFY(test::allEnded(tools));
        // Stricter than the wait above: a quit taking 6000 ms would pass waitForFinished(10000)
        // but fail here.
        QVERIFY2(quitting.elapsed() < 5000, qPrintable(QString::number(quitting.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestAppStartup)
#include "tst_app_startup.moc"
