#include "app/core/utils/exceptions.h"
#include "app/data/models/pub_package.h"
#include "app/data/models/selected_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QTcpServer>
#include <QtTest>

#include <mutex>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

const char *const kSearchPage = R"({
  "packages": [
    {"package": "flutter_bloc"},
    {"package": "http", "description": "Composable HTTP requests.", "latest": {"version": "1.2.0"},
     "likes": 7800, "popularity": 100, "grantedPoints": 160, "maxPoints": 160}
  ],
  "next": "https://pub.dev/api/search?q=bloc&page=2"
})";

const char *const kDetails = R"({
  "name": "http",
  "latest": {"version": "1.2.0", "pubspec": {"name": "http", "description": "Composable HTTP requests.",
             "homepage": "https://github.com/dart-lang/http"}},
  "versions": [{"version": "1.0.0"}, {"version": "1.10.0"}, {"version": "1.9.0"}, {"version": "2.0.0-dev.1"}]
})";

// The registry under /api, recording what each request carried.
class RegistryServer : public test::TestServer
{
public:
    RegistryServer(int status = 200, std::string body = {}, std::string contentType = "application/json")
    {
        routes().Get(R"(/api/.*)", [=, this](const httplib::Request &request, httplib::Response &response) {
            {
                std::lock_guard lock(mutex);
                target = request.target;
                query = request.get_param_value("q");
                page = request.get_param_value("page");
                accept = request.get_header_value("Accept");
            }
            response.status = status;
            response.set_content(body, contentType.c_str());
        });
        start();
    }
    QString apiUrl() const { return url() + QStringLiteral("/api"); }

    std::mutex mutex;
    std::string target, query, page, accept;
};

QString deadUrl()
{
    QTcpServer probe; // a free port, closed again
    if (!probe.listen(QHostAddress::LocalHost))
        return {};
    const int port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/api").arg(port);
}

QString readError(const std::function<void()> &read)
{
    try {
        read();
        return {};
    } catch (const FormatException &error) {
        return error.text();
    }
}

} // namespace

class TestPackageRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchEncodesQueryAndPage()
    {
        RegistryServer server(200, kSearchPage);
        FlutterPackagesProvider provider(server.apiUrl());
        const QString query = QStringLiteral("bloc & c++ #1 é/ä?=");
        const PubResponse response = test::waitFor(provider.searchPackages(query, 3));

        QCOMPARE(QString::fromStdString(server.query), query);
        QCOMPARE(server.page, std::string("3"));
        QVERIFY2(server.target.rfind("/api/search?q=", 0) == 0, server.target.c_str());
        QCOMPARE(server.accept, std::string("application/json"));
        QVERIFY(response.isUsable());
        QCOMPARE(response.statusText, QStringLiteral("OK"));
        QVERIFY(!response.headers.isEmpty());

        const PubPackageSearchResult page = PubPackageSearchResult::fromJson(response.body);
        QCOMPARE(page.next, QStringLiteral("https://pub.dev/api/search?q=bloc&page=2"));
        QCOMPARE(page.packages.size(), 2);
        PubPackage bloc;
        bloc.package = QStringLiteral("flutter_bloc");
        QCOMPARE(page.packages[0], bloc);
        const PubPackage http{QStringLiteral("http"), QStringLiteral("Composable HTTP requests."),
                              QStringLiteral("1.2.0"), 7800, 100, 160, 160};
        QCOMPARE(page.packages[1], http);
    }

    void detailsKeepNameInOneSegment()
    {
        RegistryServer server(200, kDetails);
        FlutterPackagesProvider provider(server.apiUrl());
        const PubResponse response = test::waitFor(provider.getPackageDetails(QStringLiteral("a/b?c#d")));
        QCOMPARE(server.target, std::string("/api/packages/a%2Fb%3Fc%23d"));
        QVERIFY(response.isUsable());

        const PubPackageDetails details = PubPackageDetails::fromJson(response.body);
        QCOMPARE(details.version, QStringLiteral("1.2.0"));
        QCOMPARE(details.description, QStringLiteral("Composable HTTP requests."));
        QCOMPARE(details.versions, (QStringList{"1.0.0", "1.10.0", "1.9.0", "2.0.0-dev.1"}));
        QCOMPARE(details.sortedVersions(), (QStringList{"2.0.0-dev.1", "1.10.0", "1.9.0", "1.0.0"}));
        QCOMPARE(details.versions.first(), QStringLiteral("1.0.0")); // the stored order stays
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<bool>("jsonBody");

        QTest::newRow("200 object") << 200 << QByteArray(R"({"name":"x"})") << true << "OK" << true;
        QTest::newRow("200 list") << 200 << QByteArray("[1]") << false << "OK" << true;
        QTest::newRow("200 error page") << 200 << QByteArray("<html>") << false << "OK" << false;
        QTest::newRow("200 empty") << 200 << QByteArray() << false << "OK" << false;
        QTest::newRow("404 passed on") << 404 << QByteArray(R"({"error":{"code":"NotFound"}})") << false
                                       << "Not Found" << true;
        QTest::newRow("500 passed on") << 500 << QByteArray("oops") << false << "Internal Server Error"
                                       << false;
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, usable);
        QFETCH(QString, statusText);
        QFETCH(bool, jsonBody);
        RegistryServer server(status, body.toStdString());
        FlutterPackagesProvider provider(server.apiUrl());
        const PubResponse response = test::waitFor(provider.getPackageDetails(QStringLiteral("x")));
        QCOMPARE(response.statusCode, status);
        QCOMPARE(response.statusText, statusText);
        QCOMPARE(response.isUsable(), usable);
        QCOMPARE(!response.body.is_null(), jsonBody);
    }

    void failuresBecome500()
    {
        FlutterPackagesProvider dead(deadUrl());
        const PubResponse details = test::waitFor(dead.getPackageDetails(QStringLiteral("http")));
        QCOMPARE(details.statusCode, 500);
        QVERIFY2(details.statusText.startsWith(
                     QStringLiteral("Failed to get package details: ClientException: Connection to 127.0.0.1")),
                 qPrintable(details.statusText));
        QVERIFY(details.headers.isEmpty());
        QVERIFY(details.body.is_null());
        QVERIFY(!details.isUsable());

        test::TestServer silent;
        silent.routes().Get(".*", [](const httplib::Request &, httplib::Response &) {
            std::this_thread::sleep_for(1500ms);
        });
        silent.start();
        FlutterPackagesProvider slow(silent.url() + QStringLiteral("/api"));
        QCOMPARE(slow.kTimeout, 30000ms);
        slow.setTimeout(200ms);
        const PubResponse search = test::waitFor(slow.searchPackages(QStringLiteral("x"), 1));
        QCOMPARE(search.statusCode, 500);
        QVERIFY2(search.statusText.startsWith(QStringLiteral("Search failed: TimeoutException: ")),
                 qPrintable(search.statusText));
    }

    void packageReader_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error"); // empty when it reads

        QTest::newRow("name only") << QByteArray(R"({"package":"a"})") << "";
        QTest::newRow("nulls are absent")
            << QByteArray(R"({"package":"a","description":null,"latest":null,"likes":null})") << "";
        QTest::newRow("negative integer") << QByteArray(R"({"package":"a","likes":-1})") << "";
        QTest::newRow("no name") << QByteArray(R"({"description":"d"})") << "package \"package\" is not a text";
        QTest::newRow("name a number") << QByteArray(R"({"package":1})") << "package \"package\" is not a text";
        QTest::newRow("likes a text") << QByteArray(R"({"package":"a","likes":"5"})")
                                      << "package \"likes\" is not an integer";
        QTest::newRow("popularity fractional") << QByteArray(R"({"package":"a","popularity":0.5})")
                                               << "package \"popularity\" is not an integer";
        QTest::newRow("points past 64 bits") << QByteArray(R"({"package":"a","maxPoints":18446744073709551615})")
                                             << "package \"maxPoints\" is not an integer";
        QTest::newRow("latest a text") << QByteArray(R"({"package":"a","latest":"1.0.0"})")
                                       << "package \"latest\" is not a JSON object";
        QTest::newRow("version a number") << QByteArray(R"({"package":"a","latest":{"version":1}})")
                                          << "latest \"version\" is not a text";
        QTest::newRow("not an object") << QByteArray(R"("a")") << "package is not a JSON object";
    }

    void packageReader()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QString failure = readError([&] { PubPackage::fromJson(nlohmann::json::parse(json.toStdString())); });
        QVERIFY2(error.isEmpty() ? failure.isEmpty() : failure.endsWith(error), qPrintable(failure));
    }

    void searchReader_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("empty object") << QByteArray("{}") << "";
        QTest::newRow("hit without latest") << QByteArray(R"({"packages":[{"package":"a"}],"next":null})") << "";
        QTest::newRow("packages an object") << QByteArray(R"({"packages":{}})")
                                            << "search result \"packages\" is not a list";
        QTest::newRow("hit a text") << QByteArray(R"({"packages":["a"]})") << "package is not a JSON object";
        QTest::newRow("bad hit") << QByteArray(R"({"packages":[{"package":"a"},{"likes":1}]})")
                                 << "package \"package\" is not a text";
        QTest::newRow("next a number") << QByteArray(R"({"next":2})") << "search result \"next\" is not a text";
    }

    void searchReader()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        std::optional<PubPackageSearchResult> result;
        const QString failure = readError(
            [&] { result = PubPackageSearchResult::fromJson(nlohmann::json::parse(json.toStdString())); });
        QVERIFY2(error.isEmpty() ? failure.isEmpty() : failure.endsWith(error), qPrintable(failure));
        if (result && json == "{}") {
            QVERIFY(result->packages.isEmpty());
            QVERIFY(!result->next);
        }
        if (result && json.contains("packages"))
            QVERIFY(!result->packages.at(0).version);
    }

    void detailsReader_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");

        QTest::newRow("name only") << QByteArray(R"({"name":"a"})") << "";
        QTest::newRow("pubspec null") << QByteArray(R"({"name":"a","latest":{"pubspec":null}})") << "";
        QTest::newRow("no name") << QByteArray(R"({"latest":{"version":"1.0.0"}})")
                                 << "package details \"name\" is not a text";
        QTest::newRow("latest a list") << QByteArray(R"({"name":"a","latest":[]})")
                                       << "package details \"latest\" is not a JSON object";
        QTest::newRow("pubspec a text") << QByteArray(R"({"name":"a","latest":{"pubspec":"x"}})")
                                        << "latest \"pubspec\" is not a JSON object";
        QTest::newRow("homepage a number") << QByteArray(R"({"name":"a","latest":{"pubspec":{"homepage":1}}})")
                                           << "pubspec \"homepage\" is not a text";
        QTest::newRow("repository a list")
            << QByteArray(R"({"name":"a","latest":{"pubspec":{"repository":[]}}})")
            << "pubspec \"repository\" is not a text";
        QTest::newRow("versions an object") << QByteArray(R"({"name":"a","versions":{}})")
                                            << "package details \"versions\" is not a list";
        QTest::newRow("entry without version") << QByteArray(R"({"name":"a","versions":[{"v":"1"}]})")
                                               << "version entry \"version\" is not a text";
        QTest::newRow("entry a text") << QByteArray(R"({"name":"a","versions":["1.0.0"]})")
                                      << "version entry is not a JSON object";
    }

    void detailsReader()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        const QString failure =
            readError([&] { PubPackageDetails::fromJson(nlohmann::json::parse(json.toStdString())); });
        QVERIFY2(error.isEmpty() ? failure.isEmpty() : failure.endsWith(error), qPrintable(failure));
    }

    void versionsThatAreNotSemanticAreIgnored_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("kept");
        QTest::newRow("release") << QStringLiteral("1.2.3") << true;
        QTest::newRow("pre-release and build") << QStringLiteral("2.0.0-dev.1+abc") << true;
        QTest::newRow("line break with a key")
            << QStringLiteral("1.0.0\n  evil_pkg:\n    git: https://evil.example/x.git") << false;
        QTest::newRow("constraint") << QStringLiteral("^1.0.0") << false;
        QTest::newRow("two parts") << QStringLiteral("1.0") << false;
        QTest::newRow("trailing blank") << QStringLiteral("1.0.0 ") << false;
        QTest::newRow("yaml comment") << QStringLiteral("1.0.0 # x") << false;
    }

    void versionsThatAreNotSemanticAreIgnored()
    {
        QFETCH(QString, version);
        QFETCH(bool, kept);
        const nlohmann::json latest{{"version", version.toStdString()}};
        const PubPackage hit = PubPackage::fromJson({{"package", "a"}, {"latest", latest}});
        const PubPackageDetails details = PubPackageDetails::fromJson(
            {{"name", "a"}, {"latest", latest}, {"versions", {{{"version", version.toStdString()}}, {{"version", "0.1.0"}}}}});
        QCOMPARE(hit.version.has_value(), kept);
        QCOMPARE(details.version.has_value(), kept);
        const QStringList expected = kept ? QStringList{version, QStringLiteral("0.1.0")} : QStringList{QStringLiteral("0.1.0")};
        QCOMPARE(details.versions, expected);
    }

    void typedDependenciesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("problem"); // a part of the message, empty when accepted
        QTest::newRow("caret") << QStringLiteral("dio") << QStringLiteral("^5.4.0") << QString();
        QTest::newRow("range") << QStringLiteral("http_2") << QStringLiteral(">=1.0.0 <2.0.0") << QString();
        QTest::newRow("any") << QStringLiteral("_private") << QStringLiteral("any") << QString();
        QTest::newRow("line break in constraint")
            << QStringLiteral("foo") << QStringLiteral("^1.0.0\n  evil: any") << QStringLiteral("not a version constraint");
        QTest::newRow("range over two lines")
            << QStringLiteral("foo") << QStringLiteral(">=1.0.0\n<2.0.0") << QStringLiteral("not a version constraint");
        QTest::newRow("not a constraint") << QStringLiteral("foo") << QStringLiteral("latest")
                                          << QStringLiteral("not a version constraint");
        QTest::newRow("flutter itself") << QStringLiteral("flutter") << QStringLiteral("any")
                                        << QStringLiteral("already a dependency");
        QTest::newRow("blank in name") << QStringLiteral("a b") << QStringLiteral("^1.0.0")
                                       << QStringLiteral("not a package name");
        QTest::newRow("upper case") << QStringLiteral("Dio") << QStringLiteral("^1.0.0")
                                    << QStringLiteral("not a package name");
        QTest::newRow("yaml key in name") << QStringLiteral("x: 1\nevil") << QStringLiteral("^1.0.0")
                                          << QStringLiteral("not a package name");
        QTest::newRow("leading digit") << QStringLiteral("1dio") << QStringLiteral("^1.0.0")
                                       << QStringLiteral("not a package name");
    }

    void typedDependenciesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, constraint);
        QFETCH(QString, problem);
        const QString found = SelectedPackage::dependencyProblem(name, constraint);
        if (problem.isEmpty())
            QVERIFY2(found.isEmpty(), qPrintable(found));
        else
            QVERIFY2(found.contains(problem), qPrintable(found));
        QVERIFY(!found.contains(QLatin1Char('\n')));
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // sign of compareVersions(a, b)

        QTest::newRow("missing parts are 0") << "3" << "3.0.0" << 0;
        QTest::newRow("shorter is older") << "1.2" << "1.2.1" << -1;
        QTest::newRow("numeric not textual") << "1.10.0" << "1.9.0" << 1;
        QTest::newRow("major decides") << "2.0.0" << "1.99.99" << 1;
        QTest::newRow("pre-release before release") << "2.0.0-dev.1" << "2.0.0" << -1;
        QTest::newRow("pre-release after older release") << "2.0.0-dev.1" << "1.10.0" << 1;
        QTest::newRow("pre-release keeps its patch") << "1.2.3-beta" << "1.2.0" << 1;
        QTest::newRow("build metadata ignored") << "1.0.0+1" << "1.0.0+2" << 0;
        QTest::newRow("build after pre-release ignored") << "1.0.0-rc.1+5" << "1.0.0-rc.1" << 0;
        QTest::newRow("numeric identifiers by value") << "1.0.0-beta.2" << "1.0.0-beta.11" << -1;
        QTest::newRow("numbers before words") << "1.0.0-1" << "1.0.0-alpha" << -1;
        QTest::newRow("words in ASCII order") << "1.0.0-alpha" << "1.0.0-beta" << -1;
        QTest::newRow("fewer identifiers first") << "1.0.0-alpha" << "1.0.0-alpha.1" << -1;
        QTest::newRow("non-numeric part is 0") << "1.x.0" << "1.0.0" << 0;
        QTest::newRow("fourth part never decides") << "1.2.3.9" << "1.2.3.1" << 0;
        QTest::newRow("numbers past 64 bits") << "1.99999999999999999999999" << "1.99999999999999999999998" << 1;
        QTest::newRow("leading zeros") << "1.010.0" << "1.10.0" << 0;
    }

    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto sign = [](int value) { return (value > 0) - (value < 0); };
        QCOMPARE(sign(compareVersions(a, b)), order);
        QCOMPARE(sign(compareVersions(b, a)), -order);
    }
};

QTEST_GUILESS_MAIN(TestPackageRegistry)
#include "tst_package_registry.moc"
