// vantelo-cli end to end: the real program, fake Flutter tools on PATH and
// a local server standing in for the registry and the release catalogue.

#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

QByteArray catalogue()
{
    QFile file(QStringLiteral(VANTELO_CLI_DATA "/catalogue.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

    Run cli(const QStringList &arguments, const QString &failing = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"),
                           QStringLiteral(VANTELO_FAKES_BIN ":") + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("VANTELO_FAKE_LOG"), m_dir.filePath(QStringLiteral("calls.log")));
        environment.insert(QStringLiteral("VANTELO_FAKE_FAIL"), failing);
        environment.insert(QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.24.3"));
        environment.insert(QStringLiteral("PUB_HOSTED_URL"), m_server.url());
        environment.insert(QStringLiteral("FLUTTER_STORAGE_BASE_URL"), m_server.url());

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VANTELO_CLI), arguments);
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
                response.set_content(R"({"name":"get","latest":{"version":"4.6.7"},"versions":[{"version":"4.6.7"}]})",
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
        QTest::newRow("invalid project name")
                << QStringList{"create", "--name", "1app", "--path", "/tmp", "--platforms", "mobile"} << 2
                << "Invalid project name";
        QTest::newRow("version not in the catalogue")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flutter", "9.9.9"}
                << 2 << "Flutter 9.9.9 is not a stable release in the catalogue";
        QTest::newRow("page not a number") << QStringList{"search", "http", "--page", "two"} << 2 << "--page";
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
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
        QVERIFY(text.contains(QLatin1String("  get: 4.6.7\n  dio: ^5.4.0\n")));
        QVERIFY(text.contains(QLatin1String("sdk: \">=3.5.0 <4.0.0\"")));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/lib/main_prod.dart")));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/assets/images/app_logo.png")));

        QFile calls(m_dir.filePath(QStringLiteral("calls.log")));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(calls.readAll())
                        .contains(QStringLiteral("fvm\t%1\tflutter\tcreate\tshop_app\t--org\tcom.example\t"
                                                 "--platforms=android,ios,web")
                                          .arg(parent)));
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

    void unreachableCatalogueFails()
    {
        // A port nobody listens on: the command fails with a message, not a hang.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        test::TestServer closed;
        closed.start();
        const QString url = closed.url();
        closed.stop();
        environment.insert(QStringLiteral("FLUTTER_STORAGE_BASE_URL"), url);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(VANTELO_CLI), {QStringLiteral("releases")});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(!process.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
