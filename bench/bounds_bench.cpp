// Worst cases that must still end soon: requests to a server that accepts
// and never answers (each with a short time-out), programs that cannot start,
// syntax colouring of very long lines, the flavor editor on a huge build file
// a huge paste into the package search and painting a line past the code
// viewer's shown limit. Each case has its
// own ceiling; the program prints every time and fails when one is over.
//   bounds_bench [RUNS]

#include "app/core/utils/process_runner.h"
#include "app/core/widgets/create_project_flow_shared_widgets/enhanced_features_widget.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_file_editors.h"
#include "app/core/widgets/code_viewer_widget.h"
#include "app/modules/ai_create_project/widgets/syntax_colouring.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

// Accepts every connection and never says a word.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                socket->setParent(this);
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// A port nobody listens on.
QString refusingUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
}

struct Case {
    const char *name;
    double ceilingMs;
    std::function<QCoro::Task<bool>()> run; // true when it ended the expected way
};

struct Outcome {
    double worstMs = 0;
    bool expected = true;
};

QCoro::Task<bool> configTimesOut(QString url)
{
    FirebaseConfigService service(FirestoreSettings{url, QStringLiteral("p"), QStringLiteral("k"), {}, {}, 200ms});
    try {
        auto loading = service.initialize();
        co_await loading;
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what()).startsWith(QStringLiteral("TimeoutException"));
    }
    co_return false;
}

QCoro::Task<bool> searchTimesOut(QString url)
{
    FlutterPackagesProvider provider(url + QStringLiteral("/api"));
    provider.setTimeout(200ms);
    auto searching = provider.searchPackages(QStringLiteral("x"), 1);
    const PubResponse response = co_await searching;
    co_return response.statusCode == 500;
}

QCoro::Task<bool> catalogueTimesOut(QString url)
{
    FlutterVersionProvider provider(url);
    provider.setTimeout(200ms);
    try {
        auto fetching = provider.getFlutterVersions();
        co_await fetching;
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what()).startsWith(QStringLiteral("TimeoutException"));
    }
    co_return false;
}

QCoro::Task<bool> signInFails(QString url)
{
    AuthService service(IdentitySettings{url, QStringLiteral("k"), 300ms});
    auto signingIn = service.signInWithEmailAndPassword(QStringLiteral("ada@example.com"), QStringLiteral("secret1"));
    co_return !(co_await signingIn).has_value();
}

QCoro::Task<bool> programCannotStart(QString program, QString workingDirectory)
{
    try {
        auto running = ProcessRunner::shared().run(program, {}, workingDirectory, ProcessTimeouts::versionProbe);
        co_await running;
    } catch (const ProcessException &) {
        co_return true;
    }
    co_return false;
}

QCoro::Task<bool> sync(std::function<bool()> work)
{
    co_return work();
}

QCoro::Task<> measure(const std::vector<Case> *cases, int runs, std::vector<Outcome> *outcomes)
{
    for (std::size_t i = 0; i < cases->size(); ++i) {
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            auto running = (*cases)[i].run();
            const bool expected = co_await running;
            (*outcomes)[i].worstMs = std::max((*outcomes)[i].worstMs, clock.nsecsElapsed() / 1e6);
            (*outcomes)[i].expected = (*outcomes)[i].expected && expected;
        }
    }
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));

    SilentServer silent;
    const QString silentUrl = silent.url();
    const QString refused = refusingUrl();
    const int longLine = 400'000;

    const std::vector<Case> cases{
        {"configuration, silent server, 200 ms time-out", 1400, [=] { return configTimesOut(silentUrl); }},
        {"package search, silent server, 200 ms time-out", 1400, [=] { return searchTimesOut(silentUrl); }},
        {"release catalogue, silent server, 200 ms time-out", 1400, [=] { return catalogueTimesOut(silentUrl); }},
        {"sign-in, silent server, 300 ms time-out", 5000, [=] { return signInFails(silentUrl); }},
        {"sign-in, connection refused", 5000, [=] { return signInFails(refused); }},
        {"program that does not exist", 5000,
         [] { return programCannotStart(QStringLiteral("no-such-program-here"), {}); }},
        {"program in a missing working directory", 5000,
         [] { return programCannotStart(QStringLiteral("sh"), QStringLiteral("/nonexistent/folder")); }},
        {"colouring a 400,000-letter identifier", 2000, [=] {
             return sync([=] { return !SyntaxColouring::colourLine(QString(longLine, u'a'), SyntaxColouring::Language::dart).isEmpty(); });
         }},
        {"colouring 400,000 digits then a letter", 2000, [=] {
             return sync([=] {
                 return !SyntaxColouring::colourLine(QString(longLine, u'7') + u'x', SyntaxColouring::Language::dart).isEmpty();
             });
         }},
        {"colouring 400,000 open quotes", 2000, [=] {
             return sync([=] {
                 const QString line = QString(longLine, u'\'').append(u'"') + QString(longLine, u'b');
                 return !SyntaxColouring::colourLine(line, SyntaxColouring::Language::dart).isEmpty();
             });
         }},
        {"colouring identifiers ending in int", 2000, [=] {
             return sync([=] {
                 const QString line = QStringLiteral("print ").repeated(longLine / 6);
                 return !SyntaxColouring::colourLine(line, SyntaxColouring::Language::dart).isEmpty();
             });
         }},
        {"flavor block in 100,000 android blocks", 2000, [] {
             return sync([] {
                 const QString many = QStringLiteral("android {\n").repeated(100'000);
                 return !ProjectFileEditors::insertFlavorBlock(many, QStringLiteral("@"))
                         && ProjectFileEditors::insertFlavorBlock(many + QStringLiteral("defaultConfig {}"),
                                                                  QStringLiteral("@"));
             });
         }},
        {"pasting 2,000,000 letters into the package search", 3000, [] {
             return sync([] {
                 QLineEdit search;
                 search.setMaxLength(EnhancedFeaturesWidget::kMaxSearchLength);
                 search.insert(QString(2'000'000, u'a'));
                 return search.text().size() == EnhancedFeaturesWidget::kMaxSearchLength;
             });
         }},
        {"code viewer painting a line past its shown limit", 5000, [] {
             return sync([] {
                 CodeViewerWidget viewer;
                 viewer.resize(300, 200);
                 viewer.setContent(QString(CodeViewerWidget::kMaxShownColumns * 20, u'x'), QStringLiteral("dart"));
                 return !viewer.viewport()->grab().isNull();
             });
         }},
    };

    std::vector<Outcome> outcomes(cases.size());
    auto measuring = measure(&cases, runs, &outcomes);
    app.exec();

    bool ok = true;
    std::printf("runs: %d each (worst shown)\n", runs);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const bool within = outcomes[i].worstMs < cases[i].ceilingMs;
        ok = ok && within && outcomes[i].expected;
        std::printf("%-52s %8.1f ms  (ceiling %5.0f)%s%s\n", cases[i].name, outcomes[i].worstMs, cases[i].ceilingMs,
                    within ? "" : "  OVER", outcomes[i].expected ? "" : "  UNEXPECTED OUTCOME");
    }
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
