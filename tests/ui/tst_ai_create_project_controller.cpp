// The AI screen's controller: generation against a local server in the Groq
// shape, creation with fake Flutter tools on PATH, and its notifications.

#include "app/core/registry/service_registry.h"
#include "app/core/values/ui_delays.h"
#include "app/modules/ai_create_project/ai_create_project_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/navigator.h"
#include "support/process_probe.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

const char *const kGroqPath = "/openai/v1/chat/completions";

std::string groqAnswer(const std::string &text)
{
    return nlohmann::json{{"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", text}}}}}}}
        .dump();
}

const std::string kProject = nlohmann::json{
    {"projectName", "Shop App"},
    {"packageName", "com.acme.shop"},
    {"platforms", {"android", "web"}},
    {"architecture", "GetX"},
    {"files",
     {{{"path", "pubspec.yaml"}, {"content", "name: shop_app\n"}},
      {{"path", "lib/main.dart"}, {"content", "void main() {}\n"}}}}}.dump();

struct Answer {
    int status = 200;
    std::string body;
    std::string retryAfter;
};

// Plays its answers in order, the last one again when they run out.
class GroqServer : public test::TestServer
{
public:
    explicit GroqServer(QList<Answer> answers)
        : m_answers(std::move(answers))
    {
        routes().Post(kGroqPath, [this](const httplib::Request &, httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            const Answer &answer = m_answers.at(std::min<qsizetype>(++m_calls, m_answers.size()) - 1);
            response.status = answer.status;
            if (!answer.retryAfter.empty())
                response.set_header("retry-after", answer.retryAfter);
            response.set_content(answer.body, "application/json");
        });
        start();
    }

private:
    QList<Answer> m_answers;
    std::mutex m_mutex;
    int m_calls = 0;
};

QCoro::Task<> noWait(std::chrono::seconds)
{
    co_return;
}

// The AI route on a real navigator over a home route, so the controller is
// made and disposed as in the app.
class Screen
{
public:
    Screen()
        : navigator({{Routes::home, [] { return new QWidget; }, [] { return BindingResult::proceed(); }},
                     {Routes::aiCreateProject, [] { return new QWidget; },
                      [] {
                          ServiceRegistry::instance().lazyPut<AiCreateProjectController>(
                              [] { return std::make_shared<AiCreateProjectController>(); });
                          return BindingResult::proceed();
                      }}})
    {
        navigator.resize(800, 600);
        navigator.show();
        navigator.offAllNamed(Routes::home);
        navigator.toNamed(Routes::aiCreateProject);
        controller = ServiceRegistry::instance().find<AiCreateProjectController>().get();
        QObject::connect(controller, &Controller::userMessage, &navigator,
                         [this](const UserMessage &message) { told.append(message); });
    }

    // The texts of what the controller told the user, oldest first.
    QStringList texts() const
    {
        QStringList all;
        for (const UserMessage &message : told)
            all << message.text;
        return all;
    }

    void useServer(const QString &url)
    {
        controller->setServiceFactory([url](AiServiceType type) {
            auto service = AiService::create(type);
            service->setEndpoint({url + QLatin1String(kGroqPath), QStringLiteral("key")});
            service->setWait(noWait);
            return service;
        });
    }

    // A project generated from "A shop" by the server, to be created in `folder`.
    void generate(const QString &url, const QString &folder)
    {
        useServer(url);
        controller->updatePrompt(QStringLiteral("A shop"));
        test::waitFor(controller->generateWithAI());
        controller->updateProjectPath(folder);
    }

    Navigator navigator;
    QPointer<AiCreateProjectController> controller;
    QList<UserMessage> told;
};

// Fake tools first on PATH, a folder for the projects, and the call log.
class Tools
{
public:
    Tools()
    {
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        qputenv("VANTELO_FAKE_LOG", dir.filePath(QStringLiteral("calls.log")).toUtf8());
        unsetFakeSwitches();
    }
    ~Tools()
    {
        qputenv("PATH", m_oldPath);
        unsetFakeSwitches();
    }
    static void unsetFakeSwitches()
    {
        for (const char *name : {"VANTELO_FAKE_FAIL", "VANTELO_FAKE_HANG", "VANTELO_FAKE_PIDS"})
            qunsetenv(name);
    }
    QStringList tools() const
    {
        QFile file(dir.filePath(QStringLiteral("calls.log")));
        QStringList names;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    names << QString::fromUtf8(line.split('\t').value(0)) + QLatin1Char(' ')
                                 + QString::fromUtf8(line.split('\t').value(2));
            }
        }
        return names;
    }

    QTemporaryDir dir;

private:
    QByteArray m_oldPath;
};

} // namespace

Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(std::string)

class TestAiCreateProjectController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        UiDelays delays;
        delays.returnHomeAfterAiCreation = 10ms;
        UiDelays::setForTests(delays);
    }
    void cleanupTestCase() { UiDelays::setForTests({}); }
    void cleanup() { ServiceRegistry::instance().clear(); }

    void simpleOperations()
    {
        Screen screen;
        AiCreateProjectController &c = *screen.controller;
        QSignalSpy refreshed(&c, &AiCreateProjectController::regionsRefreshed);

        c.updatePrompt(QStringLiteral("A shop"));
        c.updateAiService(AiServiceType::gemini);
        c.selectFile(1);
        c.updateProjectPath(QStringLiteral("/work/projects"));
        QCOMPARE(c.promptText(), QStringLiteral("A shop"));
        QCOMPARE(c.selectedService(), AiServiceType::gemini);
        QCOMPARE(c.selectedFileIndex(), 1);
        QCOMPARE(c.projectPath(), QStringLiteral("/work/projects"));

        c.clearAll();
        QVERIFY(c.promptText().isEmpty());
        QVERIFY(c.projectPath().isEmpty());
        QCOMPARE(c.selectedFileIndex(), 0);
        QVERIFY(!c.generatedProject());
        QCOMPARE(c.selectedService(), AiServiceType::gemini); // the choice stays

        QList<QStringList> regions;
        for (const QList<QVariant> &call : refreshed)
            regions << call.at(0).toStringList();
        QCOMPARE(regions, (QList<QStringList>{
            {"ai_prompt_input"},
            {"ai_service_selector"},
            {"ai_file_preview", "ai_file_list"},
            {"ai_project_path", "ai_create_project_button"},
            {"ai_prompt_input", "ai_response_section", "ai_project_path", "ai_file_preview"},
        }));
    }

    void blankPromptSendsNothing()
    {
        GroqServer server({{200, groqAnswer(kProject)}});
        Screen screen;
        screen.useServer(server.url());
        screen.controller->updatePrompt(QStringLiteral("   \n "));
        test::waitFor(screen.controller->generateWithAI());

        QCOMPARE(server.requestCount(), 0);
        QCOMPARE(screen.texts(), QStringList{"Please enter a project description"});
        QVERIFY(!screen.controller->isGenerating());
    }

    void generation_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("shownTitles");
        QTest::addColumn<QString>("lastMessage");

        QTest::newRow("valid project") << QList<Answer>{{200, groqAnswer(kProject)}} << true << QStringList{}
                                       << QString();
        QTest::newRow("answer not JSON")
                << QList<Answer>{{200, groqAnswer("Sorry, I cannot help with that.")}} << false << QStringList{"Error"}
                << "Failed to parse AI response: Failed to parse AI response: ";
        QTest::newRow("rate limited, then a project")
                << QList<Answer>{{429, "{}", "2"}, {200, groqAnswer(kProject)}} << true << QStringList{"Retrying..."}
                << "";
        QTest::newRow("rate limited on every attempt")
                << QList<Answer>{{429, "{}", "150"}} << false
                << QStringList{"Retrying...", "Retrying...", "Rate Limit Exceeded"}
                << "API quota exceeded. Please wait ~3 minutes and try again.";
        QTest::newRow("server error") << QList<Answer>{{500, R"({"error":{"message":"boom"}})"}} << false
                                      << QStringList{"Error"} << "Generation failed: ApiException: ";
    }
    void generation()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, valid);
        QFETCH(QStringList, shownTitles);
        QFETCH(QString, lastMessage);

        GroqServer server(answers);
        Screen screen;
        screen.useServer(server.url());
        AiCreateProjectController &c = *screen.controller;
        c.selectFile(3);
        c.updatePrompt(QStringLiteral("  A shop with a cart  "));
        QSignalSpy refreshed(&c, &AiCreateProjectController::regionsRefreshed);
        bool busyWhileRunning = false;
        connect(&c, &AiCreateProjectController::regionsRefreshed, this, [&](const QStringList &regions) {
            if (regions.contains(QStringLiteral("ai_generate_button")) && refreshed.size() == 1)
                busyWhileRunning = c.isGenerating() && !c.generatedProject() && c.selectedFileIndex() == 0;
        });

        test::waitFor(c.generateWithAI());

        QVERIFY(busyWhileRunning);
        QVERIFY(!c.isGenerating());
        QCOMPARE(c.generatedProject().has_value() && c.generatedProject()->isValid(), valid);
        QCOMPARE(refreshed.first().at(0).toStringList(), (QStringList{"ai_generate_button", "ai_response_section"}));
        QCOMPARE(refreshed.last().at(0).toStringList(), (QStringList{"ai_generate_button", "ai_response_section"}));
        QCOMPARE(c.promptText(), QStringLiteral("  A shop with a cart  ")); // kept, even after a failure

        const QList<UserMessage> &told = screen.told;
        QStringList titles;
        for (const UserMessage &notice : told)
            titles << notice.title;
        QCOMPARE(titles, shownTitles);
        if (!shownTitles.isEmpty())
            QVERIFY2(told.last().text.startsWith(lastMessage), qPrintable(told.last().text));
        for (const UserMessage &notice : told) {
            const bool retrying = notice.title == QLatin1String("Retrying...");
            const bool rateLimit = notice.title == QLatin1String("Rate Limit Exceeded");
            QCOMPARE(notice.severity, retrying ? MessageSeverity::warning : MessageSeverity::error);
            QCOMPARE(notice.duration, retrying ? 5000ms : rateLimit ? 8000ms : 3000ms);
            QCOMPARE(notice.acknowledgeable, rateLimit);
        }
    }

    void rateLimitText_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("half a minute") << 30 << "API quota exceeded. Please wait ~30 seconds and try again.";
        QTest::newRow("one minute") << 60 << "API quota exceeded. Please wait ~60 seconds and try again.";
        QTest::newRow("just over") << 61 << "API quota exceeded. Please wait ~2 minutes and try again.";
        QTest::newRow("two and a half") << 150 << "API quota exceeded. Please wait ~3 minutes and try again.";
    }
    void rateLimitText()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(AiCreateProjectController::_formatRateLimitError(RateLimitException(QStringLiteral("slow"), seconds)),
                 text);
    }

    void createRefusals_data()
    {
        QTest::addColumn<std::string>("answer"); // empty: no generation at all
        QTest::addColumn<bool>("pathChosen");
        QTest::addColumn<QString>("message");

        const std::string nested = nlohmann::json{
            {"projectName", "shop_app"},
            {"files", {{{"path", "app/pubspec.yaml"}, {"content", "name: shop_app\n"}}}}}.dump();
        QTest::newRow("no project") << std::string() << true << "Invalid configuration. Please try again.";
        QTest::newRow("project that failed to parse")
                << groqAnswer("no JSON here") << true << "Invalid configuration. Please try again.";
        QTest::newRow("no folder chosen") << groqAnswer(kProject) << false << "Project path is required";
        QTest::newRow("manifest only in a subfolder")
                << groqAnswer(nested) << true << "AI did not generate pubspec.yaml. Please regenerate.";
    }
    void createRefusals()
    {
        QFETCH(std::string, answer);
        QFETCH(bool, pathChosen);
        QFETCH(QString, message);

        Tools tools;
        GroqServer server({{200, answer}});
        Screen screen;
        screen.useServer(server.url());
        AiCreateProjectController &c = *screen.controller;
        if (!answer.empty()) {
            c.updatePrompt(QStringLiteral("A shop"));
            test::waitFor(c.generateWithAI());
        }
        if (pathChosen)
            c.updateProjectPath(tools.dir.path());

        QSignalSpy refreshed(&c, &AiCreateProjectController::regionsRefreshed);
        test::waitFor(c.createProject());
        QCOMPARE(screen.texts().last(), message);
        QVERIFY(refreshed.isEmpty());
        QVERIFY(!c.isCreating());
        QVERIFY(tools.tools().isEmpty());
    }

    void createProject()
    {
        Tools tools;
        GroqServer server({{200, groqAnswer(kProject)}});
        Screen screen;
        screen.useServer(server.url());
        AiCreateProjectController &c = *screen.controller;
        c.updatePrompt(QStringLiteral("A shop"));
        test::waitFor(c.generateWithAI());
        QVERIFY(c.generatedProject() && c.generatedProject()->isValid());
        c.updateProjectPath(tools.dir.path());

        QStringList statuses;
        connect(&c, &AiCreateProjectController::regionsRefreshed, this, [&](const QStringList &regions) {
            if (regions.contains(QStringLiteral("ai_creation_progress")))
                statuses << c.creationStatus();
        });
        test::waitFor(c.createProject());

        const QString projectDir = tools.dir.path() + QStringLiteral("/shop_app");
        QCOMPARE(statuses, (QStringList{
            "Initializing...",
            "Running flutter create (this may take a moment)...",
            "Applying AI-generated code (2 files)...",
            "Writing file 1/2: pubspec.yaml",
            "Writing file 2/2: main.dart",
            "Installing packages (flutter pub get)...",
            "Project created successfully!",
        }));
        QCOMPARE(tools.tools(), (QStringList{"flutter create", "flutter pub", "code " + projectDir}));
        QCOMPARE(screen.texts(), QStringList{"Project \"shop_app\" created at " + projectDir});
        QCOMPARE(screen.told.first().severity, MessageSeverity::success);
        QVERIFY(!c.isCreating());

        // Home returns on its own, and the AI route's controller goes with it.
        QTRY_COMPARE(screen.navigator.history(), QStringList{Routes::home});
        QVERIFY(screen.controller.isNull());
    }

    void leavingMidCreationStopsTheToolsAndRemovesTheFolder()
    {
        Tools tools;
        const QString pids = tools.dir.filePath(QStringLiteral("pids"));
        qputenv("VANTELO_FAKE_HANG", "flutter:pub");
        qputenv("VANTELO_FAKE_PIDS", QFile::encodeName(pids));
        GroqServer server({{200, groqAnswer(kProject)}});
        Screen screen;
        screen.generate(server.url(), tools.dir.path());
        AiCreateProjectController &c = *screen.controller;

        c.createProject();
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 10000);
        QVERIFY(QFileInfo::exists(tools.dir.path() + QStringLiteral("/shop_app/lib/main.dart")));

        screen.navigator.back();
        QTRY_VERIFY(screen.controller.isNull());
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        QTRY_VERIFY(!QFileInfo::exists(tools.dir.path() + QStringLiteral("/shop_app")));
        // Nothing is opened for a creation nobody waits for.
        QVERIFY(!tools.tools().contains(QStringLiteral("code ") + tools.dir.path() + QStringLiteral("/shop_app")));
    }

    void createFailures_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing folder") << "" << true << "Project directory already exists: ";
        QTest::newRow("flutter create fails") << "flutter:create" << false
                                              << "Project creation failed: ProcessException: ";
        QTest::newRow("flutter pub get fails") << "flutter:pub" << false
                                               << "Project creation failed: ProcessException: ";
    }
    void createFailures()
    {
        QFETCH(QString, failing);
        QFETCH(bool, folderExists);
        QFETCH(QString, message);

        Tools tools;
        qputenv("VANTELO_FAKE_FAIL", failing.toUtf8());
        GroqServer server({{200, groqAnswer(kProject)}});
        Screen screen;
        screen.generate(server.url(), tools.dir.path());
        AiCreateProjectController &c = *screen.controller;
        if (folderExists)
            QVERIFY(QDir().mkpath(tools.dir.path() + QStringLiteral("/shop_app")));

        test::waitFor(c.createProject());
        QVERIFY2(screen.texts().last().startsWith(message), qPrintable(screen.texts().last()));
        QVERIFY(!c.isCreating());
        QVERIFY(c.creationStatus().isEmpty());
        // Kept, so the user can retry after fixing the cause.
        QVERIFY(c.generatedProject() && c.generatedProject()->isValid());
        QCOMPARE(c.projectPath(), tools.dir.path());
        QVERIFY(!tools.tools().contains(QStringLiteral("code ") + tools.dir.path() + QStringLiteral("/shop_app")));
        QTest::qWait(50);
        QCOMPARE(screen.navigator.currentRoute(), Routes::aiCreateProject);
    }

};

QTEST_MAIN(TestAiCreateProjectController)
#include "tst_ai_create_project_controller.moc"
