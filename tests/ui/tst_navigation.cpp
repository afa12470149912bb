#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/core/registry/service_registry.h"
#include "app/core/utils/navigation_helper.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/ai_create_project/ai_create_project_controller.h"
#include "app/modules/create_project_flow/step2_platforms/step2_controller.h"
#include "app/modules/home/home_controller.h"
#include "app/routes/app_pages.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"

#include "support/test_server.h"
#include "support/ui_fixture.h"
#include "support/wait_for.h"

#include <QLabel>
#include <QtTest>

using namespace vantelo;

namespace {
class SignedInAuth : public AuthService
{
public:
    SignedInAuth() { setSignInRecord(SignInRecord{{}, QStringLiteral("ada@example.com"), {}, {}}); }
};

void registerConfig(bool initialized)
{
    auto config = std::make_shared<FirebaseConfigService>();
    config->isInitialized = initialized; // values stay empty
    ServiceRegistry::instance().put(config);
}
} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

    std::unique_ptr<MyApp> m_app;

    Navigator *navigator() { return m_app->navigator(); }

private Q_SLOTS:
    void initTestCase() { Animations::setEnabled(false); }

    void init()
    {
        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        m_app = std::make_unique<MyApp>();
        m_app->show();
    }

    void cleanup()
    {
        m_app.reset();
        ServiceRegistry::instance().clear();
    }

    void opensHomeWithItsController()
    {
        QCOMPARE(m_app->objectName(), QStringLiteral("app_key"));
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        QVERIFY(ServiceRegistry::instance().isRegistered<HomeController>());
        QCOMPARE(m_app->windowTitle(), QStringLiteral("Flutter Project Generator"));
    }

    void allRoutesAreKnown()
    {
        QCOMPARE(AppPages::routes().size(), 13);
        for (const RouteDefinition &route : AppPages::routes()) {
            if (route.name == Routes::aiCreateProject)
                continue;
            QVERIFY2(navigator()->toNamed(route.name), qPrintable(route.name));
            QCOMPARE(navigator()->currentRoute(), route.name);
        }
        QVERIFY(!navigator()->toNamed(QStringLiteral("/nowhere")));
    }

    void toNextStepLeavesOnlyTheNewRoute()
    {
        NavigationHelper::toNextStep(Routes::step1);
        navigator()->toNamed(Routes::login);
        NavigationHelper::toNextStep(Routes::step2);
        QCOMPARE(navigator()->history(), QStringList{Routes::step2});
        navigator()->back(); // nothing below
        QCOMPARE(navigator()->currentRoute(), Routes::step2);
    }

    void stepControllersAreFreshButTheGeneratorIsShared()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.find<HomeController>(); // as the home screen does
        NavigationHelper::toNextStep(Routes::step2);
        registry.find<Step2Controller>();
        auto generator = registry.find<ProjectGeneratorService>();
        generator->config().projectName = QStringLiteral("kept");

        NavigationHelper::toNextStep(Routes::step3);
        QVERIFY(registry.find<FlutterVersionProvider>() != nullptr); // the catalogue client of step 3
        QVERIFY(!registry.hasInstance<Step2Controller>());
        QVERIFY(registry.isRegistered<Step2Controller>()); // re-creatable
        QVERIFY(!registry.isRegistered<HomeController>()); // plain lazy entry gone with /home

        NavigationHelper::toNextStep(Routes::step5);
        QVERIFY(registry.find<FlutterPackagesProvider>() != nullptr); // the registry client of step 5
        NavigationHelper::toNextStep(Routes::step2);
        QVERIFY(registry.find<Step2Controller>().get() != nullptr);
        QCOMPARE(registry.find<ProjectGeneratorService>(), generator);
        QCOMPARE(registry.find<ProjectGeneratorService>()->config().projectName, QStringLiteral("kept"));
    }

    void aiRouteChecksSignIn()
    {
        test::TestServer server;
        server.routes().Get(".*", [](const httplib::Request &, httplib::Response &response) {
            nlohmann::json fields;
            for (const char *name : {"groq_api_key", "groq_base_url", "gemini_api_key", "gemini_base_url",
                                     "support_url"})
                fields[name] = {{"stringValue", std::string("value of ") + name}};
            response.set_content(nlohmann::json{{"fields", fields}}.dump(), "application/json");
        });
        server.start();
        FirestoreSettings settings = FirestoreSettings::fromBuild();
        settings.baseUrl = server.url();
        auto config = std::make_shared<FirebaseConfigService>(settings);
        test::waitFor(config->initialize());
        ServiceRegistry::instance().put(config);

        // Signed out: straight to the sign-in screen, without a notification.
        ServiceRegistry::instance().put(std::make_shared<AuthService>());
        QVERIFY(navigator()->toNamed(Routes::aiCreateProject));
        QCOMPARE(navigator()->history(), QStringList({Routes::home, Routes::login}));
        QVERIFY(Notifications::visible().isEmpty());
        QVERIFY(!ServiceRegistry::instance().isRegistered<AiCreateProjectController>());

        // Already on the sign-in screen: nothing happens.
        QVERIFY(!navigator()->toNamed(Routes::aiCreateProject));
        QCOMPARE(navigator()->history(), QStringList({Routes::home, Routes::login}));

        // Signed in: the screen opens with its controller.
        ServiceRegistry::instance().put(std::static_pointer_cast<AuthService>(std::make_shared<SignedInAuth>()));
        QVERIFY(navigator()->toNamed(Routes::aiCreateProject));
        QCOMPARE(navigator()->currentRoute(), Routes::aiCreateProject);
        QVERIFY(ServiceRegistry::instance().find<AiCreateProjectController>());
    }

    void aiBinding_data()
    {
        QTest::addColumn<int>("configState"); // 0 none, 1 not initialized, 2 initialized without values
        QTest::addColumn<QString>("expectedMessageStart");
        QTest::newRow("not registered") << 0
                                        << "Cannot access AI features: Configuration values not available: "
                                           "Exception: \"";
        QTest::newRow("not initialized") << 1
                                         << "Cannot access AI features: Configuration not initialized\n"
                                            "Please ensure Firebase configuration is set up correctly.";
        QTest::newRow("empty groq key") << 2
                                        << "Cannot access AI features: Configuration values not available: "
                                           "Bad state: groq_api_key is not configured in Firestore.";
    }

    void aiBinding()
    {
        QFETCH(int, configState);
        QFETCH(QString, expectedMessageStart);
        if (configState > 0)
            registerConfig(configState == 2);
        ServiceRegistry::instance().put(std::static_pointer_cast<AuthService>(std::make_shared<SignedInAuth>()));

        QVERIFY(!navigator()->toNamed(Routes::aiCreateProject));
        QCOMPARE(navigator()->history(), QStringList{Routes::home}); // back where it came from
        QVERIFY2(test::lastNotification().startsWith(expectedMessageStart), qPrintable(test::lastNotification()));
        QVERIFY(!ServiceRegistry::instance().isRegistered<AiCreateProjectController>());
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
