#include "app/core/registry/service_registry.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/ai_create_project/ai_create_project_controller.h"
#include "app/modules/ai_create_project/ai_create_project_view.h"
#include "app/core/widgets/code_viewer_widget.h"
#include "app/modules/ai_create_project/widgets/file_list_row.h"
#include "app/modules/ai_create_project/widgets/file_preview_header.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/file_chooser.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"

#include "support/stand_ins.h"
#include "support/test_server.h"
#include "support/ui_fixture.h"
#include "support/wait_for.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

#include <mutex>

using namespace vantelo;
using detail::FileListRow;
using detail::FilePreviewHeader;

namespace {

// The configuration document and a Groq endpoint on one local server.
class AiBackend
{
public:
    AiBackend()
    {
        m_server.routes().Get(".*", [this](const httplib::Request &, httplib::Response &response) {
            response.set_content(test::configDocument(m_server.url().toStdString()), "application/json");
        });
        m_server.routes().Post("/groq", [this](const httplib::Request &request, httplib::Response &response) {
            std::lock_guard lock(m_mutex);
            m_prompts.push_back(request.body);
            const nlohmann::json answer{
                    {"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", m_answer}}}}}}};
            response.set_content(answer.dump(), "application/json");
        });
        m_server.start();
    }

    QString url() const { return m_server.url(); }

    // What the model "says" from now on.
    void answerWith(const std::string &text)
    {
        std::lock_guard lock(m_mutex);
        m_answer = text;
    }
    int generations()
    {
        std::lock_guard lock(m_mutex);
        return int(m_prompts.size());
    }
    // The user message of the last request.
    QString lastPrompt()
    {
        std::lock_guard lock(m_mutex);
        if (m_prompts.empty())
            return {};
        const auto body = nlohmann::json::parse(m_prompts.back());
        return QString::fromStdString(body["messages"][1]["content"].get<std::string>());
    }

private:
    test::TestServer m_server;
    std::mutex m_mutex;
    std::string m_answer;
    std::vector<std::string> m_prompts;
};

const nlohmann::json kProject = {
        {"projectName", "shop_app"},
        {"packageName", "com.acme.shop"},
        {"platforms", {"android", "web"}},
        {"architecture", "GetX"},
        {"files",
         {{{"path", "pubspec.yaml"}, {"content", "name: shop_app\n# deps\n"}, {"description", ""}},
          {{"path", "lib/main.dart"},
           {"content", "void main() {\n  runApp(const App());\n}"},
           {"description", "Entry point"}},
          {{"path", "lib/app/data/products.json"}, {"content", "[]"}, {"description", "Seed data"}}}},
};

} // namespace

class TestAiScreen : public QObject, public test::UiFixture
{
    Q_OBJECT

    std::unique_ptr<AiBackend> m_backend;
    std::shared_ptr<FirebaseConfigService> m_config;
    std::shared_ptr<test::ScriptedChooser> m_chooser;

    AppTextField *promptField() { return find<AppTextField>(QStringLiteral("ai_prompt_field")); }

    bool selected(const QString &key)
    {
        auto *option = find<QWidget>(key);
        auto *check = option ? option->findChild<QWidget *>(QStringLiteral("ai_service_check")) : nullptr;
        return check && check->isVisible();
    }

    // Types a description and waits until the review face is up.
    void generate(const nlohmann::json &project)
    {
        m_backend->answerWith(project.dump());
        QTest::keyClicks(promptField()->editor(), QStringLiteral("A shop"));
        click(QStringLiteral("ai_generate_button"));
        QTRY_VERIFY(find<QWidget>(QStringLiteral("ai_review_view")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_backend = std::make_unique<AiBackend>();
        FirestoreSettings settings = FirestoreSettings::fromBuild();
        settings.baseUrl = m_backend->url();
        m_config = std::make_shared<FirebaseConfigService>(settings);
        test::waitFor(m_config->initialize());
        QVERIFY(m_config->isInitialized);
    }

    void cleanupTestCase() { m_backend.reset(); }

    void init()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.clear();
        registry.put(ProjectGeneratorService::instance());
        registry.put(m_config);
        registry.put(std::static_pointer_cast<AuthService>(std::make_shared<test::SignedInAuth>()));
        m_chooser = std::make_shared<test::ScriptedChooser>();
        FileChooser::setInstance(m_chooser);
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QVERIFY(m_app->navigator()->toNamed(Routes::aiCreateProject));
        QTRY_VERIFY(find<AiCreateProjectView>(QStringLiteral("ai_create_project_screen")));
    }

    void cleanup()
    {
        m_app.reset();
        FileChooser::setInstance(nullptr);
        ServiceRegistry::instance().clear();
    }

    void promptFaceAndServiceSelector()
    {
        for (const char *key : {"ai_back_button", "ai_service_groq", "ai_service_gemini", "ai_prompt_field",
                                "ai_generate_button", "ai_beta_banner"})
            QVERIFY2(find<QWidget>(QString::fromLatin1(key)), key);
        QVERIFY(!find<QWidget>(QStringLiteral("ai_new_button")));
        QVERIFY(!find<QWidget>(QStringLiteral("ai_review_view")));
        QCOMPARE(find<QAbstractButton>(QStringLiteral("ai_generate_button"))->text(),
                 QStringLiteral("Generate Project with AI"));

        QVERIFY(selected(QStringLiteral("ai_service_groq")));
        QVERIFY(!selected(QStringLiteral("ai_service_gemini")));
        click(QStringLiteral("ai_service_gemini"));
        QVERIFY(selected(QStringLiteral("ai_service_gemini")));
        QVERIFY(!selected(QStringLiteral("ai_service_groq")));
        auto controller = ServiceRegistry::instance().find<AiCreateProjectController>();
        QCOMPARE(controller->selectedService(), AiServiceType::gemini);
        click(QStringLiteral("ai_service_groq"));
        QCOMPARE(controller->selectedService(), AiServiceType::groq);
        QVERIFY(selected(QStringLiteral("ai_service_groq")));
    }

    void examplesReplaceTheDescription_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("e-commerce") << 0 << "E-commerce app";
        QTest::newRow("todo") << 1 << "Todo app";
        QTest::newRow("weather") << 2 << "Weather app";
        QTest::newRow("notes") << 3 << "Notes app";
    }

    void examplesReplaceTheDescription()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QTest::keyClicks(promptField()->editor(), QStringLiteral("my own words"));
        QPushButton *chip = nullptr;
        for (QPushButton *candidate : findAll<QPushButton>(QStringLiteral("ai_example_chip"))) {
            if (candidate->text() == title)
                chip = candidate;
        }
        QVERIFY(chip);
        click(chip);
        const QString prompt = AiCreateProjectView::examples().at(index).prompt;
        QVERIFY(prompt.startsWith(QStringLiteral("Create a")));
        QCOMPARE(promptField()->text(), prompt);
        QCOMPARE(ServiceRegistry::instance().find<AiCreateProjectController>()->promptText(), prompt);
    }

    void emptyDescriptionIsRefused()
    {
        const int before = m_backend->generations();
        QTest::keyClicks(promptField()->editor(), QStringLiteral("   "));
        click(QStringLiteral("ai_generate_button"));
        QTRY_COMPARE(test::lastNotification(), QStringLiteral("Please enter a project description"));
        QCOMPARE(m_backend->generations(), before);
        QVERIFY(!find<QWidget>(QStringLiteral("ai_review_view")));
    }

    void reviewFaceShowsTheGeneratedFiles()
    {
        generate(kProject);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_backend->lastPrompt(), QStringLiteral("A shop"));
        QCOMPARE(find<AppText>(QStringLiteral("ai_project_name"))->fullText(), QStringLiteral("shop_app"));
        QCOMPARE(find<QLabel>(QStringLiteral("ai_architecture_chip"))->text(), QStringLiteral("GetX"));
        QCOMPARE(find<AppText>(QStringLiteral("ai_file_count"))->fullText(), QStringLiteral("3 files"));
        QCOMPARE(find<AppText>(QStringLiteral("ai_platforms"))->fullText(), QStringLiteral("android, web"));
        QVERIFY(find<QWidget>(QStringLiteral("ai_new_button")));
        QVERIFY(!find<QWidget>(QStringLiteral("ai_prompt_field")));

        // The rows keep the answer's order; the first file is selected and shown.
        const auto rows = findAll<FileListRow>(QStringLiteral("ai_file_row"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0)->name(), QStringLiteral("pubspec.yaml"));
        QCOMPARE(rows.at(1)->name(), QStringLiteral("main.dart"));
        QCOMPARE(rows.at(2)->name(), QStringLiteral("products.json"));
        QCOMPARE(rows.at(2)->folder(), QStringLiteral("lib/app/data"));
        QVERIFY(rows.at(0)->isSelected());
        QVERIFY(!rows.at(1)->isSelected());
        QCOMPARE(find<FilePreviewHeader>(QStringLiteral("ai_preview_header"))->pathText(),
                 QStringLiteral("pubspec.yaml"));
        QCOMPARE(find<FilePreviewHeader>(QStringLiteral("ai_preview_header"))->badgeText(), QStringLiteral("YAML"));
        QCOMPARE(find<CodeViewerWidget>(QStringLiteral("ai_code_viewer"))->lineCount(), 3);

        click(rows.at(1));
        QVERIFY(rows.at(1)->isSelected());
        QVERIFY(!rows.at(0)->isSelected());
        auto *header = find<FilePreviewHeader>(QStringLiteral("ai_preview_header"));
        QCOMPARE(header->pathText(), QStringLiteral("lib/main.dart"));
        QCOMPARE(header->descriptionText(), QStringLiteral("Entry point"));
        QCOMPARE(header->badgeText(), QStringLiteral("DART"));
        QCOMPARE(header->lineCountText(), QStringLiteral("3 lines"));
        auto *viewer = find<CodeViewerWidget>(QStringLiteral("ai_code_viewer"));
        QCOMPARE(viewer->content(), QString::fromStdString(kProject["files"][1]["content"].get<std::string>()));
        QCOMPARE(viewer->extension(), QStringLiteral("dart"));

        // New drops the project and brings back an empty prompt face.
        click(QStringLiteral("ai_new_button"));
        QTRY_VERIFY(promptField());
        QCOMPARE(promptField()->text(), QString());
        QVERIFY(!find<QWidget>(QStringLiteral("ai_review_view")));
        QVERIFY(!find<QWidget>(QStringLiteral("ai_new_button")));
    }

    void unreadableAnswerStaysOnThePrompt()
    {
        m_backend->answerWith("Sorry, I cannot help with that.");
        QTest::keyClicks(promptField()->editor(), QStringLiteral("A shop"));
        const int before = m_backend->generations();
        click(QStringLiteral("ai_generate_button"));
        QTRY_VERIFY(find<QWidget>(QStringLiteral("ai_new_button")));
        QCOMPARE(m_backend->generations(), before + 1);
        QVERIFY(test::lastNotification().startsWith(QStringLiteral("Failed to parse AI response: ")));
        QVERIFY(!find<QWidget>(QStringLiteral("ai_review_view")));
        QCOMPARE(promptField()->text(), QStringLiteral("A shop"));
        // The prompt face may still be rebuilding when a loaded machine gets here.
        QTRY_VERIFY(find<QAbstractButton>(QStringLiteral("ai_generate_button")));
        QCOMPARE(find<QAbstractButton>(QStringLiteral("ai_generate_button"))->text(),
                 QStringLiteral("Generate Project with AI"));
    }

    void directoryChooserEnablesCreate()
    {
        generate(kProject);
        if (QTest::currentTestFailed())
            return;
        auto *create = find<CustomButton>(QStringLiteral("ai_create_project_button"));
        QVERIFY(create);
        QCOMPARE(create->text(), QStringLiteral("Create Project"));
        QVERIFY(!create->isActive());
        auto *path = find<AppText>(QStringLiteral("ai_project_path_text"));
        QCOMPARE(path->fullText(), QStringLiteral("Select project location..."));

        // Cancelling changes nothing.
        m_chooser->answers.push_back(std::nullopt);
        click(QStringLiteral("ai_browse_button"));
        QTRY_COMPARE(m_chooser->calls.size(), 1);
        QCOMPARE(path->fullText(), QStringLiteral("Select project location..."));
        QVERIFY(!find<CustomButton>(QStringLiteral("ai_create_project_button"))->isActive());

        QTemporaryDir target;
        m_chooser->answers.push_back(target.path());
        click(QStringLiteral("ai_browse_button"));
        QTRY_COMPARE(find<AppText>(QStringLiteral("ai_project_path_text"))->fullText(), target.path());
        QVERIFY(find<QWidget>(QStringLiteral("ai_project_path_icon"))->property("chosen").toBool());
        QTRY_VERIFY(find<CustomButton>(QStringLiteral("ai_create_project_button")));
        QVERIFY(find<CustomButton>(QStringLiteral("ai_create_project_button"))->isActive());
        QCOMPARE(ServiceRegistry::instance().find<AiCreateProjectController>()->projectPath(), target.path());
    }
};

QTEST_MAIN(TestAiScreen)
#include "tst_ai_screen.moc"
