// vantelo-cli end to end: the real program, fake Flutter tools on PATH and
// a local server standing in for the registry and the release catalogue.

#include "local_backend.h"
#include "support/process_probe.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <csignal>

using namespace vantelo;

namespace {

QByteArray catalogue()
{
    QFile file(QStringLiteral(VANTELO_CLI_DATA "/catalogue.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const kPassword = "correct horse";

// The real local backend on a free port, serving on its own thread, with
// one account and its AI stand-ins.
class RunningBackend
{
public:
    RunningBackend()
        : m_backend(backend::BackendOptions{VANTELO_PROJECT_ID, VANTELO_API_KEY, seed()})
    {
        m_backend.bind(0);
        m_thread = std::thread([this] { m_backend.serve(); });
        while (!m_backend.isRunning())
            std::this_thread::yield();
    }
    ~RunningBackend()
    {
        m_backend.stop();
        m_thread.join();
    }
    QString url() const { return QString::fromStdString(m_backend.baseUrl()); }

private:
    static nlohmann::json seed()
    {
        return {{"app_config",
                 {{"groq_api_key", "groq-key"},
                  {"groq_base_url", "{{backend}}/groq/openai/v1/chat/completions"},
                  {"gemini_api_key", "gemini-key"},
                  {"gemini_base_url", "{{backend}}/gemini/v1beta/models/gemini-2.0-flash:generateContent"},
                  {"support_url", "https://example.com/support"}}},
                {"accounts", {{{"email", "ada@example.com"}, {"password", kPassword}}}}};
    }

    backend::LocalBackend m_backend;
    std::thread m_thread;
};

struct Run {
    int exitCode = -1;
    QStringList output;
    QString errors;
};

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    test::TestServer m_server;
    // Extra variables for the next run only.
    QHash<QString, QString> m_nextEnvironment;

    // The fakes first on PATH, the catalogue and registry served by the test server.
    QProcessEnvironment fakeEnvironment(const QString &failing = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           QStringLiteral(VANTELO_FAKES_BIN ":") + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("VANTELO_FAKE_LOG"), m_dir.filePath(QStringLiteral("calls.log")));
        environment.insert(QStringLiteral("VANTELO_FAKE_FAIL"), failing);
        environment.insert(QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.24.3"));
        environment.insert(QStringLiteral("PUB_HOSTED_URL"), m_server.url());
        environment.insert(QStringLiteral("FLUTTER_STORAGE_BASE_URL"), m_server.url());
        for (auto it = m_nextEnvironment.cbegin(); it != m_nextEnvironment.cend(); ++it)
            environment.insert(it.key(), it.value());
        m_nextEnvironment.clear();
        return environment;
    }

    Run cli(const QStringList &arguments, const QString &failing = {}, const QString &program = QStringLiteral(VANTELO_CLI),
            const QByteArray &input = {}, const QString &backendUrl = {})
    {
        QProcessEnvironment environment = fakeEnvironment(failing);

        if (!backendUrl.isEmpty()) {
            environment.insert(QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), backendUrl);
            environment.insert(QStringLiteral("VANTELO_TEST_IDENTITY_BASE_URL"), backendUrl);
        }

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.write(input);
        process.closeWriteChannel();
        [&] { QVERIFY(process.waitForFinished(60000)); }();
        Run run;
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_server.routes().Get("/flutter_infra_release/releases/releases_linux.json",
                              [](const httplib::Request &, httplib::Response &response) {
                                  response.set_content(catalogue().toStdString(), "application/json");
                              });
        m_server.routes().Get(R"(/api/packages/([^/]+))", [](const httplib::Request &request, httplib::Response &response) {
            if (request.matches[1] == "get")
                // 4.7.0 needs a newer Dart than the fake SDK's 3.5.3.
                response.set_content(R"({"name":"get","latest":{"version":"4.7.0"},"versions":[
                    {"version":"4.6.7","pubspec":{"environment":{"sdk":">=2.15.0 <4.0.0"}}},
                    {"version":"4.7.0","pubspec":{"environment":{"sdk":"^3.6.0"}}}]})",
                                     "application/json");
            else
                response.status = 404;
        });
        m_server.routes().Get("/api/search", [](const httplib::Request &request, httplib::Response &response) {
            const std::string body = request.get_param_value("q") == "state mgmt" && request.get_param_value("page") == "2"
                    ? R"({"packages":[{"package":"get","latest":{"version":"4.6.7"}},{"package":"provider"}],"next":"x"})"
                    : R"({"packages":[]})";
            response.set_content(body, "application/json");
        });
        m_server.start();
    }

    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        QTest::newRow("help") << QStringList{"--help"} << 0 << "";
        QTest::newRow("no command") << QStringList{} << 2 << "No command given";
        QTest::newRow("unknown command") << QStringList{"build"} << 2 << "Unknown command: build";
        QTest::newRow("unknown option") << QStringList{"ides", "--colour"} << 2 << "colour";
        QTest::newRow("create without path")
                << QStringList{"create", "--name", "app", "--platforms", "mobile"} << 2 << "create needs --path";
        QTest::newRow("bad architecture")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--architecture", "mvc"}
                << 2 << "Unknown value \"mvc\" for --architecture";
        QTest::newRow("bad dependency")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency", "dio"}
                << 2 << "--dependency needs NAME:VERSION";
        QTest::newRow("dependency constraint over two lines")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency",
                               "foo:^1.0.0\n  evil: any"}
                << 2 << "is not a version constraint";
        QTest::newRow("dependency on flutter")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency", "flutter:any"}
                << 2 << "already a dependency";
        QTest::newRow("dependency name with a blank")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency", "a b:c"}
                << 2 << "is not a package name";
        QTest::newRow("invalid project name")
                << QStringList{"create", "--name", "1app", "--path", "/tmp", "--platforms", "mobile"} << 2
                << "Invalid project name";
        QTest::newRow("version not in the catalogue")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flutter", "9.9.9"}
                << 2 << "Flutter 9.9.9 is not a stable release in the catalogue";
        QTest::newRow("bad flavor name")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flavors", "dev,pre-prod"}
                << 2 << "Invalid flavor name \"pre-prod\"";
        QTest::newRow("flavor named like a build type")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flavors", "debug"}
                << 2 << "\"debug\"";
        QTest::newRow("page not a number") << QStringList{"search", "http", "--page", "two"} << 2 << "--page";
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        QFile::remove(m_dir.filePath(QStringLiteral("calls.log")));
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Bad input stops before any tool runs.
        if (exitCode == 2)
            QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("calls.log"))));
        if (exitCode == 0)
            QVERIFY(run.output.join('\n').contains(QLatin1String("vantelo-cli create --name NAME")));
        else
            QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

    void createsAProject()
    {
        const QString parent = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(parent);
        const QString logo = m_dir.filePath(QStringLiteral("logo.png"));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();

        const Run run = cli({"create", "--name", "Shop App", "--path", parent, "--platforms", "mobile,web",
                             "--package", "com.example.shop", "--flutter", "3.24.3", "--architecture", "getx",
                             "--flavors", "dev,prod", "--dependency", "dio:^5.4.0", "--logo", logo});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

        // Each progress text on its own line, in order.
        const QStringList expected = {"Checking Flutter installation...", "FVM detected, will use Flutter 3.24.3",
                                      "Creating project...", "Creating Flutter project with 3.24.3...",
                                      "Generating flavors...", "Setting up app logo...", "Opening in IDE...",
                                      "✅ Project created successfully!"};
        qsizetype from = 0;
        for (const QString &line : expected) {
            from = run.output.indexOf(line, from);
            QVERIFY2(from >= 0, qPrintable(line));
        }

        const QString project = parent + QStringLiteral("/shop_app");
        QFile manifest(project + QStringLiteral("/pubspec.yaml"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manifest.readAll());
        // The newest get that fits the SDK's Dart, printed before the creation.
        QVERIFY(text.contains(QLatin1String("  get: 4.6.7\n  dio: ^5.4.0\n")));
        QVERIFY(run.output.contains(QStringLiteral("get 4.6.7")));
        QVERIFY(text.contains(QLatin1String("sdk: \">=3.5.0 <4.0.0\"")));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/lib/main_prod.dart")));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/assets/images/app_logo.png")));

        QFile calls(m_dir.filePath(QStringLiteral("calls.log")));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(calls.readAll())
                        .contains(QStringLiteral("fvm\t%1\tspawn\t3.24.3\tcreate\tshop_app\t--org\tcom.example\t"
                                                 "--platforms=android,ios,web\t--no-pub")
                                          .arg(parent)));
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral("/.fvmrc")));
    }

    void createdWithProblemsExitsWithThree_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("issues");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("errorLines");
        QTest::addColumn<QString>("outputLine");

        QTest::newRow("pub get fails")
                << "flutter:pub" << "" << 3
                << QStringList{"Created with problems:", "  Fetching packages (pub get) failed",
                               "    | flutter: failing as asked",
                               "    Run again in the project folder: flutter pub get"}
                << "⚠️ Project created with problems";
        QTest::newRow("analyzer finds issues")
                << "" << "2" << 3
                << QStringList{"flutter analyze: 2 issue(s) found",
                               "  info • Unused import: 'package:provider/provider.dart' • lib/main.dart:1:8 • unused_import"}
                << "⚠️ flutter analyze found 2 issue(s)";
        QTest::newRow("analyzer finds nothing") << "" << "0" << 0 << QStringList() << "flutter analyze: No issues found";
    }
    void createdWithProblemsExitsWithThree()
    {
        QFETCH(QString, failing);
        QFETCH(QString, issues);
        QFETCH(int, exitCode);
        QFETCH(QStringList, errorLines);
        QFETCH(QString, outputLine);

        const QString parent = m_dir.filePath(QStringLiteral("problems_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QDir().mkpath(parent);
        QStringList arguments = {"create", "--name", "app", "--path", parent, "--platforms", "mobile"};
        if (!issues.isEmpty()) {
            arguments << "--verify";
            m_nextEnvironment.insert(QStringLiteral("VANTELO_FAKE_ANALYZE_ISSUES"), issues);
        }
        const Run run = cli(arguments, failing);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
        const QStringList errors = run.errors.split(QLatin1Char('\n'));
        for (const QString &line : errorLines)
            QVERIFY2(errors.contains(line), qPrintable(line + QStringLiteral(" in ") + run.errors));
        QVERIFY2(run.output.contains(outputLine), qPrintable(run.output.join('\n')));
        // The project stays on disk either way.
        QVERIFY(QFileInfo::exists(parent + QStringLiteral("/app/pubspec.yaml")));
    }

    void interruptStopsTheToolAndRemovesTheFolder()
    {
        const QString parent = m_dir.filePath(QStringLiteral("interrupted"));
        QDir().mkpath(parent);
        const QString pids = m_dir.filePath(QStringLiteral("interrupted.pids"));
        m_nextEnvironment = {{QStringLiteral("VANTELO_FAKE_HANG"), QStringLiteral("flutter:pub")},
                             {QStringLiteral("VANTELO_FAKE_IGNORE_TERM"), QStringLiteral("1")},
                             {QStringLiteral("VANTELO_FAKE_PIDS"), pids}};
        QProcess process;
        process.setProcessEnvironment(fakeEnvironment());
        process.start(QStringLiteral(VANTELO_CLI), {"create", "--name", "app", "--path", parent, "--platforms", "mobile"});
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 30000);
        QVERIFY(QFileInfo::exists(parent + QStringLiteral("/app/pubspec.yaml")));

        ::kill(pid_t(process.processId()), SIGINT);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 130);
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral("/app")));
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        QVERIFY(QFileInfo(parent).isDir());
    }

    void failedCreationExitsWithOne()
    {
        const QString parent = m_dir.filePath(QStringLiteral("failing"));
        QDir().mkpath(parent);
        const Run run = cli({"create", "--name", "app", "--path", parent, "--platforms", "desktop"}, "flutter:create");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains(QLatin1String("Project creation failed: ProcessException:")));
        QVERIFY(run.output.contains(QStringLiteral("Checking Flutter installation...")));
    }

    void aiUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no e-mail") << QStringList{"ai", "--path", "/tmp", "A todo app"} << "ai needs --email";
        QTest::newRow("no prompt") << QStringList{"ai", "--email", "ada@example.com", "--path", "/tmp"}
                                   << "Unknown command: ai";
        QTest::newRow("blank prompt") << QStringList{"ai", "--email", "ada@example.com", "--path", "/tmp", "  "}
                                      << "Please enter a project description";
        QTest::newRow("unknown service")
                << QStringList{"ai", "--email", "ada@example.com", "--path", "/tmp", "--service", "gpt", "A todo app"}
                << "Unknown value \"gpt\" for --service";
    }
    void aiUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = cli(arguments, {}, QStringLiteral(VANTELO_CLI), QByteArray(kPassword) + '\n');
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

    void aiCreatesAProject_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("groq") << "groq";
        QTest::newRow("gemini") << "gemini";
    }
    void aiCreatesAProject()
    {
        QFETCH(QString, service);
        RunningBackend backend;
        const QString parent = m_dir.filePath(QStringLiteral("ai-") + service);
        QDir().mkpath(parent);
        QFile::remove(m_dir.filePath(QStringLiteral("calls.log")));

        // The password comes on standard input, never on the command line.
        const QStringList arguments{"ai", "--email", "ada@example.com", "--path", parent, "--service", service,
                                    "Create a todo list app with tags"};
        const Run run = cli(arguments, {}, QStringLiteral(VANTELO_CLI_UNDER_TEST), QByteArray(kPassword) + '\n',
                            backend.url());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY(!run.errors.contains(QLatin1String(kPassword)));

        const QString project = parent + QStringLiteral("/todo_list_app");
        QVERIFY2(run.output.value(0).startsWith(QLatin1String("todo_list_app (GetX; ")), qPrintable(run.output.value(0)));
        QCOMPARE(run.output.value(1), QStringLiteral("  pubspec.yaml"));
        const QStringList expected = {"Initializing...", "Running flutter create (this may take a moment)...",
                                      "Writing file 1/", "Installing packages (flutter pub get)...",
                                      "Project created successfully!",
                                      "Project \"todo_list_app\" created at " + project};
        qsizetype from = 0;
        for (const QString &line : expected) {
            while (from < run.output.size() && !run.output[from].startsWith(line))
                ++from;
            QVERIFY2(from < run.output.size(), qPrintable(line));
        }

        // The generated manifest replaced the scaffold's.
        QFile manifest(project + QStringLiteral("/pubspec.yaml"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manifest.readAll());
        QVERIFY(text.contains(QLatin1String("name: todo_list_app")));
        QVERIFY(!text.contains(QLatin1String("A new Flutter project.")));
        QFile calls(m_dir.filePath(QStringLiteral("calls.log")));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("flutter\t%1\tcreate\t--org\tcom.example\t--platforms\t").arg(parent)),
                 qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(QLatin1String("\ttodo_list_app")));
        QCOMPARE(lines[1], QStringLiteral("flutter\t%1\tpub\tget").arg(project));

        // The same again finds the folder there and stops.
        const Run again = cli(arguments, {}, QStringLiteral(VANTELO_CLI_UNDER_TEST), QByteArray(kPassword) + '\n',
                              backend.url());
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.errors.contains(QStringLiteral("Project directory already exists: ") + project), qPrintable(again.errors));
    }

    void aiFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << QByteArray("wrong password\n") << 1 << "Login Failed";
        QTest::newRow("no password") << QByteArray() << 2 << "No password given";
    }
    void aiFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        RunningBackend backend;
        const QString parent = m_dir.filePath(QStringLiteral("ai-failing"));
        QDir().mkpath(parent);
        const Run run = cli({"ai", "--email", "ada@example.com", "--path", parent, "A todo app"}, {},
                            QStringLiteral(VANTELO_CLI_UNDER_TEST), input, backend.url());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        QVERIFY(QDir(parent).isEmpty());
    }

    void catalogueRegistryAndIdes()
    {
        const Run releases = cli({"releases"});
        QCOMPARE(releases.exitCode, 0);
        QCOMPARE(releases.output.size(), 2);
        QVERIFY(releases.output[0].startsWith(QLatin1String("3.24.3\t3.5.3\t2024-09-11")));
        QVERIFY(releases.output[1].startsWith(QLatin1String("3.22.0\t3.4.0\t")));

        const Run search = cli({"search", "state mgmt", "--page", "2"});
        QCOMPARE(search.exitCode, 0);
        QCOMPARE(search.output, (QStringList{"get\t4.6.7", "provider", "next page: 3"}));

        const Run ides = cli({"ides"});
        QCOMPARE(ides.exitCode, 0);
        QCOMPARE(ides.output.size(), 6);
        QVERIFY(ides.output.first().startsWith(QLatin1String("auto\tinstalled")));
        QVERIFY(ides.output.last().startsWith(QLatin1String("none\tinstalled")));
    }

    void releasesOfflineSayWhereTheyCameFrom()
    {
        // A catalogue server of its own, to stop half way.
        test::TestServer catalogueServer;
        catalogueServer.routes().Get("/flutter_infra_release/releases/releases_linux.json",
                                     [](const httplib::Request &, httplib::Response &response) {
                                         response.set_content(catalogue().toStdString(), "application/json");
                                     });
        catalogueServer.start();
        const QString url = catalogueServer.url();
        QTemporaryDir cache;
        const auto run = [&](const QString &cacheFolder, const QString &fvmVersions) {
            m_nextEnvironment = {{QStringLiteral("FLUTTER_STORAGE_BASE_URL"), url},
                                 {QStringLiteral("XDG_CACHE_HOME"), cacheFolder},
                                 {QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), fvmVersions}};
            return cli({"releases"});
        };

        const Run online = run(cache.path(), QStringLiteral("3.24.3=3.5.3"));
        QCOMPARE(online.exitCode, 0);
        QVERIFY2(online.errors.contains(QStringLiteral("Source: release catalogue (network)\n")), qPrintable(online.errors));
        QVERIFY(!online.errors.contains(QStringLiteral("offline")));
        QCOMPARE(online.output.size(), 2);
        QVERIFY(online.output[0].startsWith(QLatin1String("3.24.3\t3.5.3\t2024-09-11")));
        QVERIFY(online.output[0].endsWith(QLatin1String("\tinstalled")));
        QVERIFY(!online.output[1].endsWith(QLatin1String("\tinstalled")));

        catalogueServer.stop();
        const Run saved = run(cache.path(), QStringLiteral("3.24.3=3.5.3"));
        QCOMPARE(saved.exitCode, 0);
        const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("d MMM yyyy"));
        QVERIFY2(saved.errors.contains(QStringLiteral("Source: saved catalogue as of %1 (offline: ClientException")
                                             .arg(today)),
                 qPrintable(saved.errors));
        QCOMPARE(saved.output, online.output); // the data itself stays on standard output

        QTemporaryDir noCache;
        const Run installedOnly = run(noCache.path(), QStringLiteral("3.22.0 stable 3.24.3=3.5.3"));
        QCOMPARE(installedOnly.exitCode, 0);
        QVERIFY2(installedOnly.errors.contains(QStringLiteral("Source: versions installed with FVM only (offline: ")),
                 qPrintable(installedOnly.errors));
        QCOMPARE(installedOnly.output, (QStringList{"3.24.3\t3.5.3\t\tinstalled", "3.22.0\t\t\tinstalled"}));

        // A port nobody listens on, no copy and nothing installed: the command fails with a message, not a hang.
        const Run nothing = run(noCache.path(), QString());
        QCOMPARE(nothing.exitCode, 1);
        QVERIFY(nothing.output.isEmpty());
        QVERIFY2(nothing.errors.contains(QStringLiteral("No saved catalogue and no versions installed with FVM")),
                 qPrintable(nothing.errors));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
