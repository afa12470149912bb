#include "app/core/registry/service_registry.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/home/home_view.h"
#include "app/modules/home/widgets/home_feature_box.h"
#include "app/modules/home/widgets/home_header.h"
#include "app/modules/home/widgets/typewriter_text.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"

#include "support/log_capture.h"
#include "support/test_server.h"
#include "support/ui_fixture.h"
#include "support/wait_for.h"

#include <QDesktopServices>
#include <QLabel>
#include <QtTest>

using namespace vantelo;
using home::HomeFeatureBox;

namespace {

// An account whose sign-in state the test sets.
class ScriptedAuth : public AuthService
{
public:
    explicit ScriptedAuth(bool signedIn) { setSignedIn(signedIn); }
    void setSignedIn(bool signedIn)
    {
        setSignInRecord(signedIn ? std::optional(SignInRecord{{}, QStringLiteral("ada@example.com"), {}, {}})
                                 : std::nullopt);
    }
};

enum class ConfigState { complete, emptyValues, notInitialized };

// Receives the links the home screen hands to the system's browser.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestHome : public QObject
{
    Q_OBJECT

    test::TestServer m_server;
    std::unique_ptr<MyApp> m_app;
    std::string m_supportUrl; // what the configuration document says

    Navigator *navigator() { return m_app->navigator(); }

    void registerConfig(ConfigState state)
    {
        FirestoreSettings settings = FirestoreSettings::fromBuild();
        settings.baseUrl = m_server.url();
        auto config = std::make_shared<FirebaseConfigService>(settings);
        if (state == ConfigState::complete)
            test::waitFor(config->initialize());
        else
            config->isInitialized = state == ConfigState::emptyValues;
        ServiceRegistry::instance().put(config);
    }

    void openHome()
    {
        m_app = std::make_unique<MyApp>();
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
    }

    template<class T = QWidget>
    T *element(const QString &key)
    {
        return m_app->findChild<T *>(key);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_server.routes().Get(".*", [this](const httplib::Request &, httplib::Response &response) {
            nlohmann::json fields;
            for (const char *name : {"groq_api_key", "groq_base_url", "gemini_api_key", "gemini_base_url"})
                fields[name] = {{"stringValue", std::string("value of ") + name}};
            fields["support_url"] = {{"stringValue", m_supportUrl}};
            response.set_content(nlohmann::json{{"fields", fields}}.dump(), "application/json");
        });
        m_server.start();
    }

    void init()
    {
        m_supportUrl = "https://support.example.com/vantelo";
        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
    }

    void cleanup()
    {
        m_app.reset();
        ServiceRegistry::instance().clear();
    }

    void showsItsElements()
    {
        registerConfig(ConfigState::complete);
        openHome();
        QVERIFY(element(QStringLiteral("home_screen")));
        QCOMPARE(element<QLabel>(QStringLiteral("home_welcome_text"))->text(), QStringLiteral("Vantelo"));
        QCOMPARE(element<QLabel>(QStringLiteral("home_user_name"))->text(), QStringLiteral("Ebrinor"));
        auto *environment = element<HomeFeatureBox>(QStringLiteral("home_flutter_environment_box"));
        QVERIFY(environment);
        QCOMPARE(environment->badgeLabel(), QStringLiteral("Coming Soon"));
        // With motion off everything has entered and the tagline is complete.
        QCOMPARE(environment->entranceProgress(), 1.0);
        auto *view = qobject_cast<HomeView *>(element(QStringLiteral("home_screen")));
        QCOMPARE(view->header()->tagline()->shownText(), QStringLiteral("Flutter Developer Tools"));
    }

    void aiBox_data()
    {
        QTest::addColumn<ConfigState>("config");
        QTest::addColumn<int>("account"); // 0 none registered, 1 signed out, 2 signed in
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("message"); // start of the notification, or empty for none

        const QStringList stays{Routes::home};
        QTest::newRow("signed in") << ConfigState::complete << 2 << "home_ai_create_project_box"
                                   << QStringList{Routes::home, Routes::aiCreateProject} << QString();
        QTest::newRow("signed out") << ConfigState::complete << 1 << "login_required_badge"
                                    << QStringList{Routes::home, Routes::login} << QString();
        QTest::newRow("no account service") << ConfigState::complete << 0 << "home_ai_create_project_box"
                                            << QStringList{Routes::home, Routes::login} << QString();
        QTest::newRow("empty groq key")
            << ConfigState::emptyValues << 2 << "home_ai_create_project_box" << stays
            << "Cannot access AI features: Configuration values not available: "
               "Bad state: groq_api_key is not configured in Firestore.";
        QTest::newRow("not initialized")
            << ConfigState::notInitialized << 2 << "home_ai_create_project_box" << stays
            << "Cannot access AI features: Configuration not initialized\n"
               "Please ensure Firebase configuration is set up correctly.";
    }

    void aiBox()
    {
        QFETCH(ConfigState, config);
        QFETCH(int, account);
        QFETCH(QString, key);
        QFETCH(QStringList, history);
        QFETCH(QString, message);
        registerConfig(config);
        if (account > 0)
            ServiceRegistry::instance().put(std::static_pointer_cast<AuthService>(
                std::make_shared<ScriptedAuth>(account == 2)));
        openHome();

        auto *box = element<HomeFeatureBox>(key);
        QVERIFY2(box, qPrintable(key));
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(navigator()->history(), history);
        if (message.isEmpty()) {
            QVERIFY(Notifications::visible().isEmpty());
        } else {
            QCOMPARE(test::lastNotification(QStringLiteral("title")), QStringLiteral("Configuration Error"));
            const QString shown = test::lastNotification();
            QVERIFY2(shown.startsWith(message), qPrintable(shown));
            QVERIFY2(shown.endsWith(QStringLiteral("\nPlease ensure Firebase configuration is set up correctly.")),
                     qPrintable(shown));
        }
    }

    void aiBoxKeyFollowsSignIn()
    {
        registerConfig(ConfigState::complete);
        auto auth = std::make_shared<ScriptedAuth>(false);
        ServiceRegistry::instance().put(std::static_pointer_cast<AuthService>(auth));
        openHome();
        QVERIFY(element(QStringLiteral("login_required_badge")));
        QVERIFY(!element(QStringLiteral("home_ai_create_project_box")));

        auth->setSignedIn(true);
        QVERIFY(element(QStringLiteral("home_ai_create_project_box")));
        QVERIFY(!element(QStringLiteral("login_required_badge")));
        QTRY_COMPARE(m_app->findChildren<HomeFeatureBox *>().size(), 3); // the old box is gone

        QTest::mouseClick(element(QStringLiteral("home_ai_create_project_box")), Qt::LeftButton);
        QCOMPARE(navigator()->currentRoute(), Routes::aiCreateProject);
    }

    void generatorBoxOpensTheWizard()
    {
        registerConfig(ConfigState::complete);
        openHome();
        auto *box = element<HomeFeatureBox>(QStringLiteral("home_project_generator_box"));
        QTest::mouseMove(box);
        QTRY_VERIFY(box->isHovered());

        // Pressed and released away from the box: cancelled.
        QTest::mousePress(box, Qt::LeftButton);
        QVERIFY(box->isPressed());
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(box->width() + 20, box->height() / 2));
        QVERIFY(!box->isPressed());
        QCOMPARE(navigator()->history(), QStringList{Routes::home});

        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(navigator()->history(), QStringList({Routes::home, Routes::step1}));
    }

    void constructionBoxIgnoresInput()
    {
        registerConfig(ConfigState::complete);
        ServiceRegistry::instance().put(std::static_pointer_cast<AuthService>(std::make_shared<ScriptedAuth>(true)));
        openHome();
        auto *box = element<HomeFeatureBox>(QStringLiteral("home_flutter_environment_box"));
        QVERIFY(!box->options().isEnabled);
        QTest::mouseMove(box);
        QTest::mousePress(box, Qt::LeftButton);
        QVERIFY(!box->isPressed());
        QTest::mouseRelease(box, Qt::LeftButton);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!box->isHovered());
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        QVERIFY(Notifications::visible().isEmpty());
        QCOMPARE(box->cursor().shape(), Qt::ArrowCursor);
    }

    void typewriter_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cursor");
        QTest::newRow("not started") << 0.0 << "" << true;
        QTest::newRow("below half a letter") << 0.02 << "" << true; // 0.46 letters
        QTest::newRow("one letter") << 0.05 << "F" << true;         // 1.15
        QTest::newRow("half rounds up") << 0.5 << "Flutter Deve" << true; // 11.5
        QTest::newRow("just before the end") << 0.99 << "Flutter Developer Tools" << true; // 22.77
        QTest::newRow("done") << 1.0 << "Flutter Developer Tools" << false;
        QTest::newRow("past the end") << 1.2 << "Flutter Developer Tools" << false;
    }

    void typewriter()
    {
        QFETCH(double, progress);
        QFETCH(QString, text);
        QFETCH(bool, cursor);
        QCOMPARE(home::TypewriterText::textAt(progress), text);
        QCOMPARE(home::TypewriterText::showsCursor(progress), cursor);
    }

    void developerBadgeOpensOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("refusal"); // empty when the link is opened
        QTest::newRow("https") << "https://support.example.com/vantelo" << QString();
        QTest::newRow("http") << "http://support.example.com/help?topic=1" << QString();
        QTest::newRow("file") << "file:///etc/passwd" << "only http and https links are opened, not \"file\"";
        QTest::newRow("script") << "javascript:alert(1)" << "only http and https links are opened, not \"javascript\"";
        QTest::newRow("custom scheme") << "vscode://open?file=/tmp/x" << "only http and https links are opened, not \"vscode\"";
        QTest::newRow("no scheme") << "support.example.com" << "only http and https links are opened, not \"\"";
        QTest::newRow("no host") << "https:///vantelo" << "the address names no host";
        QTest::newRow("blank") << "  " << "the support link is empty";
    }

    void developerBadgeOpensOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, refusal);
        m_supportUrl = link.toStdString();
        LinkCatcher catcher;
        const QStringList schemes{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                                  QStringLiteral("javascript"), QStringLiteral("vscode")};
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        auto unset = qScopeGuard([&] {
            for (const QString &scheme : schemes)
                QDesktopServices::unsetUrlHandler(scheme);
        });
        registerConfig(ConfigState::complete);
        openHome();
        QWidget *badge = element(QStringLiteral("home_user_name"))->parentWidget();
        test::LogCapture log;
        QTest::mouseClick(badge, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QCOMPARE(catcher.opened, QList<QUrl>{QUrl(link)});
            QVERIFY(log.contains(QStringLiteral("✅ URL opened successfully (Windows)")));
        } else {
            QVERIFY(catcher.opened.isEmpty());
            QVERIFY2(log.contains(QStringLiteral("⚠️ Windows start command failed: Exception: ") + refusal),
                     qPrintable(log.text()));
        }
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        QVERIFY(Notifications::visible().isEmpty());
    }

    void developerBadgeWithoutConfiguration()
    {
        LinkCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        ServiceRegistry::instance().put(std::make_shared<FirebaseConfigService>());
        openHome();
        test::LogCapture log;
        QTest::mouseClick(element(QStringLiteral("home_user_name"))->parentWidget(), Qt::LeftButton);
        // Only a console line tells.
        QVERIFY(catcher.opened.isEmpty());
        QVERIFY(log.contains(QStringLiteral("⚠️ Windows start command failed: Bad state: ")));
        QVERIFY(Notifications::visible().isEmpty());
    }
};

QTEST_MAIN(TestHome)
#include "tst_home.moc"
