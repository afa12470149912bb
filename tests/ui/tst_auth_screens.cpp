/*
 * Drives the sign-in, registration and password reset screens in a real MyApp window by keyboard
 * and mouse, then checks notifications, routes, busy signals and the requests the server recorded.
 * One server and one FirebaseConfigService serve the whole run, while init and cleanup rebuild the
 * window, the registry and AuthService around every test and data row. What the server has
 * recorded therefore outlives a single test, so request counts are compared with a count taken
 * beforehand. screenOf and controllerOf turn a route into widget keys and a controller, which lets
 * one test body serve several screens.
 */
#include "app/core/registry/service_registry.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/auth/forgot_password/forgot_password_controller.h"
#include "app/modules/auth/login/ai_feature_paid_banner.h"
#include "app/modules/auth/login/login_controller.h"
#include "app/modules/auth/register/register_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"
#include "local_backend.h"
#include "support/log_capture.h"
#include "support/running_backend.h"
#include "support/ui_fixture.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <thread>

using namespace vantelo;

namespace {

// The server and both clients, configuration and identity, are given this same key; the server
// refuses reads made with another one.
const char *const kApiKey = "screens-test-key";
const QString kSupportUrl = QStringLiteral("https://vantelo.example/support?from=app");

// One account and the configuration document the AI route needs after a sign-in.
backend::BackendOptions backendOptions()
{
    backend::BackendOptions options;
    options.apiKey = kApiKey;
    options.seed = {
            {"app_config",
             {{"groq_api_key", "groq-key"},
              {"groq_base_url", "{{backend}}/groq"},
              {"gemini_api_key", "gemini-key"},
              {"gemini_base_url", "{{backend}}/gemini"},
              {"support_url", kSupportUrl.toStdString()}}},
            {"accounts", {{{"email", "ada@example.com"}, {"password", "secret"}}}},
    };
    return options;
}

// The keys of one screen's elements.
struct Screen {
    QString email;
    // An empty key means that the screen has no such field, and submitFlows then types nothing for
    // it. Only registration fills all four keys.
    QString password;
    QString confirm;
    QString button;
};

Screen screenOf(const QString &route)
{
    if (route == Routes::login)
        return {"login_email_field", "login_password_field", {}, "login_button"};
    if (route == Routes::registerAccount)
        return {"register_email_field", "register_password_field", "register_confirm_password_field",
                "register_button"};
    // Reached for every route other than the two above, so a new screen needs its own branch or it
    // silently gets the reset screen's keys.
    return {"forgot_password_email_field", {}, {}, "forgot_password_button"};
}

struct Shown {
    QString title;
    QString message;
    // The toast's style sheet, searched for the colour that tells an error from a hint.
    QString look;
};

Shown newestNotification()
{
    const auto toasts = Notifications::visible();
    // With no toast on display the result has empty strings, so a QTRY_COMPARE on the title simply
    // keeps polling until one appears.
    if (toasts.isEmpty())
        return {};
    return {test::lastNotification(QStringLiteral("title")), test::lastNotification(), toasts.last()->styleSheet()};
}

} // namespace

class TestAuthScreens : public QObject, public test::UiFixture
{
    Q_OBJECT

    std::unique_ptr<test::RunningBackend> m_server;
    // Loaded once in initTestCase and put back into the registry by init, because every test
    // clears the registry.
    std::shared_ptr<FirebaseConfigService> m_config;
    // Made anew for every test and data row, so isAuthenticated() speaks of this row's sign-in and
    // not of an earlier one.
    std::shared_ptr<AuthService> m_auth;

    // Sends the text key by key to the inner editor and reads it back through the field. A failed
    // check returns from this helper only: the test is marked as failed, but its caller runs on.
    void type(const QString &key, const QString &text)
    {
        auto *field = find<AppTextField>(key);
        QVERIFY2(field, qPrintable(key));
        QTest::keyClicks(field->editor(), text);
        QCOMPARE(field->text(), text);
    }

    // The pointer is borrowed from the registry and lasts no longer than the screen, so call this
    // after toNamed() has opened the route. Any route but the first two yields the reset
    // controller.
    AuthFormController *controllerOf(const QString &route)
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        if (route == Routes::login)
            return registry.find<LoginController>().get();
        if (route == Routes::registerAccount)
            return registry.find<RegisterController>().get();
        return registry.find<ForgotPasswordController>().get();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Widgets then reach their final state at once, which lets tests read geometry and
        // visibility straight after a click. bannerEntersThenTurnsLive switches animations on for
        // itself.
        Animations::setEnabled(false);
        m_server = std::make_unique<test::RunningBackend>(backendOptions());
        FirestoreSettings settings = FirestoreSettings::fromBuild();
        // The server has to be up before this point, because its address is known only then and
        // the service takes its settings at construction.
        settings.baseUrl = m_server->url();
        settings.apiKey = QString::fromLatin1(kApiKey);
        m_config = std::make_shared<FirebaseConfigService>(settings);
        test::waitFor(m_config->initialize());
        QVERIFY(m_config->isInitialized);
    }

    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        ServiceRegistry &registry = ServiceRegistry::instance();
        // Starts from an empty registry and fills it before MyApp is built, so no screen can open
        // ahead of the services it looks up.
        registry.clear();
        registry.put(ProjectGeneratorService::instance());
        registry.put(m_config);
        m_auth = std::make_shared<AuthService>(
                IdentitySettings{m_server->url(), QString::fromLatin1(kApiKey), std::chrono::seconds(10)});
        registry.put(m_auth);
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
    }

    void cleanup()
    {
        // The window goes first, while the services its screens use are still registered. The
        // fixture's own reference to AuthService is dropped last.
        m_app.reset();
        ServiceRegistry::instance().clear();
        m_auth.reset();
    }

    void validators_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("emailMessage");
        QTest::addColumn<QString>("passwordMessage");
        const QString badEmail = QStringLiteral("Please enter a valid email");
        const QString tooShort = QStringLiteral("Password must be at least 6 characters");
        QTest::newRow("empty") << "" << "Email is required" << "Password is required";
        QTest::newRow("plain address") << "ada@example.com" << "" << "";
        QTest::newRow("upper case") << "ADA@EXAMPLE.COM" << "" << "";
        QTest::newRow("quoted local part") << "\"ada lovelace\"@example.com" << "" << "";
        QTest::newRow("bracketed IPv4 domain") << "ada@[127.0.0.1]" << "" << "";
        QTest::newRow("domain without dot") << "ada@example" << badEmail << "";
        QTest::newRow("one-letter top level") << "ada@example.c" << badEmail << "";
        QTest::newRow("double dot") << "ada..l@example.com" << badEmail << "";
        QTest::newRow("underscore in domain") << "ada@exa_mple.com" << badEmail << "";
        QTest::newRow("trailing space") << "ada@example.com " << badEmail << "";
        // A pattern that ends in $ also matches just before a final line break, so this row checks
        // something the trailing space does not.
        QTest::newRow("trailing line break") << "ada@example.com\n" << badEmail << "";
        QTest::newRow("five characters") << "a@b.c" << badEmail << tooShort;
        // Blanks count towards the length, so six of them pass as a password. As an e-mail they
        // are malformed, not missing: the message differs from that of the empty row.
        QTest::newRow("six spaces are a password") << "      " << badEmail << "";
    }

    void validators()
    {
        QFETCH(QString, value);
        QFETCH(QString, emailMessage);
        QFETCH(QString, passwordMessage);
        QCOMPARE(AuthFormController::validateEmail(value), emailMessage);
        QCOMPARE(AuthFormController::validatePassword(value), passwordMessage);
    }

    // The title tells how far a submit got: "Error" means the form refused it before any request,
    // "Login Failed" is a refusal by the service, on the registration and reset screens too, and
    // "Success" is the only outcome that changes the route.
    void submitFlows_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("routeAfter");

        const QString login = Routes::login;
        const QString reg = Routes::registerAccount;
        const QString reset = Routes::forgotPassword;
        const QString fill = QStringLiteral("Please fill all fields");
        const QString badEmail = QStringLiteral("Please enter a valid email");

        // An empty field is reported before the validators have their say: validatePassword("")
        // answers "Password is required", yet the form shows "Please fill all fields".
        QTest::newRow("sign-in: empty password") << login << "ada@example.com" << "" << "" << "Error" << fill << login;
        QTest::newRow("sign-in: empty e-mail") << login << "" << "secret" << "" << "Error" << fill << login;
        QTest::newRow("sign-in: domain without dot")
                << login << "ada@example" << "secret" << "" << "Error" << badEmail << login;
        QTest::newRow("sign-in: trailing space")
                << login << "ada@example.com " << "secret" << "" << "Error" << badEmail << login;
        QTest::newRow("sign-in: five characters")
                << login << "ada@example.com" << "secre" << "" << "Error"
                << "Password must be at least 6 characters" << login;
        // The validators accept this address, as their own table shows, so the refusal has to come
        // from the service, which knows no such account.
        QTest::newRow("sign-in: bracketed IPv4 goes to the service")
                << login << "ada@[127.0.0.1]" << "secret" << "" << "Login Failed"
                << "No account found with this email address" << login;
        QTest::newRow("sign-in: wrong password")
                << login << "ada@example.com" << "secret2" << "" << "Login Failed"
                << "Incorrect password. Please try again" << login;
        // Six characters is the shortest password the form lets through; the five-character row
        // above is stopped one short of it.
        QTest::newRow("sign-in: six characters sign in")
                << login << "ada@example.com" << "secret" << "" << "Success" << "Login successful!"
                << Routes::aiCreateProject;

        QTest::newRow("register: empty confirmation")
                << reg << "bob@example.com" << "secret" << "" << "Error" << fill << reg;
        QTest::newRow("register: invalid e-mail")
                << reg << "bob@localhost" << "secret" << "secret" << "Error" << badEmail << reg;
        QTest::newRow("register: short password")
                << reg << "bob@example.com" << "abc" << "abc" << "Error"
                << "Password must be at least 6 characters" << reg;
        // The two entries differ only in the case of the last letter, so the comparison has to be
        // case-sensitive.
        QTest::newRow("register: confirmation differs")
                << reg << "bob@example.com" << "secret" << "secreT" << "Error" << "Passwords do not match" << reg;
        QTest::newRow("register: existing account")
                << reg << "ada@example.com" << "secret" << "secret" << "Login Failed"
                << "An account already exists with this email" << reg;
        QTest::newRow("register: new account")
                << reg << "bob@example.com" << "hunter22" << "hunter22" << "Success" << "Registration successful!"
                << Routes::home;

        // The reset form has a single field and uses the validator's own message here, not "Please
        // fill all fields".
        QTest::newRow("reset: empty") << reset << "" << "" << "" << "Error" << "Email is required" << reset;
        QTest::newRow("reset: invalid") << reset << "ada@example" << "" << "" << "Error" << badEmail << reset;
        QTest::newRow("reset: unknown account")
                << reset << "nobody@example.com" << "" << "" << "Login Failed"
                << "No account found with this email address" << reset;
        // Success steps back one screen. This row opens the reset screen directly from home and so
        // ends there; resetEmptiesTheFieldAndReturns comes from sign-in and ends at sign-in.
        QTest::newRow("reset: known account")
                << reset << "ada@example.com" << "" << "" << "Success" << "Password reset email sent" << Routes::home;
    }

    void submitFlows()
    {
        QFETCH(QString, route);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, routeAfter);

        QVERIFY(navigator()->toNamed(route));
        const Screen screen = screenOf(route);
        // The controller exists only while its screen is open, so the spy is attached after
        // toNamed() and before the click that may start a request.
        QSignalSpy busy(controllerOf(route), &AuthFormController::isLoadingChanged);
        const auto resetsBefore = m_server->backend().passwordResetRequests().size();
        // Capturing starts before the first key is typed, so the check at the end covers the
        // typing as well as the submit.
        test::LogCapture log;

        type(screen.email, email);
        if (!screen.password.isEmpty())
            type(screen.password, password);
        if (!screen.confirm.isEmpty())
            type(screen.confirm, confirm);
        clickUncovered(screen.button);

        // The answer arrives through the event loop, which QTRY_COMPARE keeps running while it
        // polls. Once the title is there its message can be compared at once, but the route is
        // polled again because it may change later than the toast appears.
        QTRY_COMPARE(newestNotification().title, title);
        QCOMPARE(newestNotification().message, message);
        QTRY_COMPARE(navigator()->currentRoute(), routeAfter);
        if (title == QLatin1String("Error")) {
            QVERIFY(newestNotification().look.contains(QStringLiteral("#ffff6b6b")));
            // The signal reports changes, so a count of 0 shows that the form never became busy.
            QCOMPARE(busy.count(), 0); // nothing was submitted
            QCOMPARE(m_server->backend().passwordResetRequests().size(), resetsBefore);
        } else {
            // Busy while the request ran, and not afterwards.
            QTRY_COMPARE(busy.count(), 2);
            // Entry 0 is the change to busy and entry 1 the change back, with the new state as
            // argument. The spy keeps its list even if a success has already removed the
            // controller.
            QCOMPARE(busy.at(1).at(0).toBool(), false);
        }
        // A password reset succeeds without signing anyone in, so it is left out here.
        if (title == QLatin1String("Success") && route != Routes::forgotPassword)
            QVERIFY(m_auth->isAuthenticated());
        // Sign-in replaces the whole history, so going back cannot return to the form.
        if (route == Routes::login && routeAfter == Routes::aiCreateProject)
            QCOMPARE(navigator()->history(), QStringList{Routes::aiCreateProject});
        // An empty string is contained in any text, so rows without a password must skip this
        // check or they would fail.
        if (!password.isEmpty())
            QVERIFY2(!log.contains(password), "the password reached the log");
    }

    // ---- the keyboard alone -------------------------------------------------------------

    void enterSubmitsEachForm_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("routeAfter");
        QTest::newRow("sign-in") << QString(Routes::login) << QStringList{"ada@example.com", "secret"}
                                 << QString(Routes::aiCreateProject);
        QTest::newRow("registration") << QString(Routes::registerAccount)
                                      << QStringList{"cleo@example.com", "hunter22", "hunter22"} << QString(Routes::home);
        QTest::newRow("reset") << QString(Routes::forgotPassword) << QStringList{"ada@example.com"}
                               << QString(Routes::home);
    }

    // Tab from field to field, type, and Enter in the last field: no mouse at all.
    void enterSubmitsEachForm()
    {
        QFETCH(QString, route);
        QFETCH(QStringList, values);
        QFETCH(QString, routeAfter);
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the test below steers by it.
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));
        QVERIFY(navigator()->toNamed(route));
        const Screen screen = screenOf(route);
        // Cuts off the keys a screen lacks. Sign-in gives its e-mail key, its password key and an
        // empty one; with two values, mid(0, 2) drops the empty key.
        const QStringList fields = QStringList{screen.email, screen.password, screen.confirm}.mid(0, values.size());
        const auto resetsBefore = m_server->backend().passwordResetRequests().size();

        // Presses Tab until the first field has the focus, wherever it started. The limit of 30
        // ends the loop if the field cannot be reached, and the first comparison below then fails.
        for (int presses = 0; presses < 30 && QApplication::focusWidget() != find<AppTextField>(fields.first())->editor();
             ++presses) {
            // Nothing may have the focus yet; the window itself then takes the key.
            QWidget *focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : static_cast<QWidget *>(m_app.get()), Qt::Key_Tab);
        }
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // Each Tab lands in the next field, not on a button between them.
            QCOMPARE(QApplication::focusWidget(), find<AppTextField>(fields.at(i))->editor());
            QTest::keyClicks(QApplication::focusWidget(), values.at(i));
            // No Tab after the last field: the focus has to stay there for Return to submit the
            // form from it.
            if (i + 1 < fields.size())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(navigator()->currentRoute(), routeAfter);
        if (route == Routes::forgotPassword)
            QCOMPARE(m_server->backend().passwordResetRequests().size(), resetsBefore + 1);
        else
            QVERIFY(m_auth->isAuthenticated());
    }

    // Submits with Return, then presses the main Return key and the keypad's Enter while the first
    // request is running. The server must have recorded exactly one more reset than before.
    void enterWhileBusySubmitsOnce()
    {
        QVERIFY(navigator()->toNamed(Routes::forgotPassword));
        type(QStringLiteral("forgot_password_email_field"), QStringLiteral("ada@example.com"));
        const auto before = m_server->backend().passwordResetRequests().size();
        QWidget *editor = find<AppTextField>(QStringLiteral("forgot_password_email_field"))->editor();
        QTest::keyClick(editor, Qt::Key_Return);
        // Confirms that the first press has already made the form busy; without that, the next two
        // presses would not test the guard.
        QVERIFY(find<CustomButton>(QStringLiteral("forgot_password_button"))->isLoading());
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(editor, Qt::Key_Enter);
        QTRY_COMPARE(navigator()->currentRoute(), Routes::home);
        QCOMPARE(m_server->backend().passwordResetRequests().size(), before + 1);
    }

    void fieldsKeepTheirTextAfterAFailure()
    {
        QVERIFY(navigator()->toNamed(Routes::login));
        type(QStringLiteral("login_email_field"), QStringLiteral("ada@example.com"));
        type(QStringLiteral("login_password_field"), QStringLiteral("wrong-one"));
        test::LogCapture log;
        clickUncovered(QStringLiteral("login_button"));
        QTRY_COMPARE(newestNotification().title, QStringLiteral("Login Failed"));
        // The mask has three asterisks for the nine characters of "wrong-one", so the log does not
        // give away the length either.
        QVERIFY(log.contains(QStringLiteral("🔵 [LoginController] Password: ***")));
        QVERIFY(log.contains(QStringLiteral("❌ [LoginController] Login failed - credential is null")));
        QCOMPARE(find<AppTextField>(QStringLiteral("login_email_field"))->text(), QStringLiteral("ada@example.com"));
        QCOMPARE(find<AppTextField>(QStringLiteral("login_password_field"))->text(), QStringLiteral("wrong-one"));
        // The button must leave its busy state after a refusal, or the user could not try again
        // with the text that was kept.
        QVERIFY(find<CustomButton>(QStringLiteral("login_button"))->isActive());
        QVERIFY(!m_auth->isAuthenticated());
    }

    void busyButtonTakesNoSecondSubmit()
    {
        QVERIFY(navigator()->toNamed(Routes::forgotPassword));
        type(QStringLiteral("forgot_password_email_field"), QStringLiteral("ada@example.com"));
        const auto before = m_server->backend().passwordResetRequests().size();
        auto *button = find<CustomButton>(QStringLiteral("forgot_password_button"));
        clickUncovered(QStringLiteral("forgot_password_button"));
        QVERIFY(button->isLoading());
        QVERIFY(!button->isActive());
        // Sent straight to the button during the first request. The later count must be one higher
        // than before, not two.
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(navigator()->currentRoute(), Routes::home);
        QCOMPARE(m_server->backend().passwordResetRequests().size(), before + 1);
    }

    void resetEmptiesTheFieldAndReturns()
    {
        QVERIFY(navigator()->toNamed(Routes::login));
        // Opened on top of sign-in, so that the step back after a success leads to sign-in and not
        // to home.
        QVERIFY(navigator()->toNamed(Routes::forgotPassword));
        // A QPointer turns null when the field is deleted, so the handler below can tell whether
        // it may still read the text.
        QPointer<AppTextField> field = find<AppTextField>(QStringLiteral("forgot_password_email_field"));
        type(QStringLiteral("forgot_password_email_field"), QStringLiteral("ada@example.com"));
        // The screen is deleted soon after it is left: read the field as it goes.
        QString textWhenLeft = QStringLiteral("not left");
        const auto watch = connect(navigator(), &Navigator::routeChanged, this, [&] {
            if (field)
                textWhenLeft = field->text();
        });
        clickUncovered(QStringLiteral("forgot_password_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::login);
        // The handler holds references to local variables, so it must not stay connected once the
        // test function returns.
        disconnect(watch);
        // The starting value "not left" makes this fail if no route change was seen; an empty text
        // proves that the field was cleared before the screen was left.
        QCOMPARE(textWhenLeft, QString());
        QCOMPARE(newestNotification().message, QStringLiteral("Password reset email sent"));
    }

    void registrationLeavesTheUserSignedIn()
    {
        QVERIFY(navigator()->toNamed(Routes::registerAccount));
        type(QStringLiteral("register_email_field"), QStringLiteral("carol@example.com"));
        type(QStringLiteral("register_password_field"), QStringLiteral("passw0rd"));
        type(QStringLiteral("register_confirm_password_field"), QStringLiteral("passw0rd"));
        clickUncovered(QStringLiteral("register_button"));
        // Only home remains: registration, like sign-in, removes its own form from the history.
        QTRY_COMPARE(navigator()->history(), QStringList{Routes::home});
        // The AI route now opens without asking to sign in again.
        QVERIFY(navigator()->toNamed(Routes::aiCreateProject));
        QCOMPARE(navigator()->currentRoute(), Routes::aiCreateProject);
    }

    void leavingDuringARequestIsSafe()
    {
        QVERIFY(navigator()->toNamed(Routes::login));
        type(QStringLiteral("login_email_field"), QStringLiteral("ada@example.com"));
        type(QStringLiteral("login_password_field"), QStringLiteral("not-the-one"));
        clickUncovered(QStringLiteral("login_button"));
        // find() returns a shared pointer that is dropped at the end of this statement. Keeping it
        // would hold the controller alive and defeat the isNull() check below.
        QPointer<LoginController> controller = ServiceRegistry::instance().find<LoginController>().get();
        QVERIFY(controller->isLoading());

        // The screen and its controller go while the answer is on its way.
        navigator()->offAllNamed(Routes::home);
        // deleteLater() takes effect only when its event is delivered. Sending just these events
        // destroys the screen now, without handling the server's answer first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(controller.isNull());

        // The failure is still announced although the controller has gone, and the late answer
        // must not move the user away from home.
        QTRY_COMPARE(newestNotification().title, QStringLiteral("Login Failed"));
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
    }

    void bannerEntersThenTurnsLive()
    {
        Animations::setEnabled(true);
        // A failed QVERIFY returns from the function at once; the guard still switches animations
        // off for the tests that follow.
        const auto restore = qScopeGuard([] { Animations::setEnabled(false); });
        QVERIFY(navigator()->toNamed(Routes::login));
        QCoreApplication::processEvents();
        auto *banner = m_app->findChild<detail::AiFeaturePaidBanner *>(QStringLiteral("ai_feature_paid_banner"));
        auto *card = banner->findChild<QWidget *>(QStringLiteral("ai_banner_card"));
        QVERIFY(banner->isVisible());
        QVERIFY(banner->entrance() < 1.0);
        QVERIFY(!card->isVisible()); // drawn from its picture while it moves
        // entrance() runs up to 1.0, the settled state. Only then does the live card replace the
        // picture, so the visibility check has to wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(banner->entrance(), 1.0, 3000);
        QVERIFY(card->isVisible());
    }

    // otherField names the second password field of the same screen, where there is one. Sign-in
    // has none and leaves it empty.
    void eyeButtons_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("eye");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("otherField");
        QTest::newRow("sign-in") << Routes::login << "login_password_visibility" << "login_password_field" << "";
        QTest::newRow("register password")
                << Routes::registerAccount << "register_password_visibility" << "register_password_field"
                << "register_confirm_password_field";
        QTest::newRow("register confirmation")
                << Routes::registerAccount << "register_confirm_password_visibility"
                << "register_confirm_password_field" << "register_password_field";
    }

    void eyeButtons()
    {
        QFETCH(QString, route);
        QFETCH(QString, eye);
        QFETCH(QString, field);
        QFETCH(QString, otherField);
        QVERIFY(navigator()->toNamed(route));
        // Looks the field up on every call and reads the mode from the line edit itself, so the
        // test sees what is displayed and not what the button claims.
        auto echoOf = [this](const QString &key) {
            return qobject_cast<QLineEdit *>(find<AppTextField>(key)->editor())->echoMode();
        };
        auto *button = find<QToolButton>(eye);
        QCOMPARE(echoOf(field), QLineEdit::Password);
        QCOMPARE(button->text(), QString(QChar(0xE8F4))); // open eye: press to show

        clickUncovered(eye);
        QCOMPARE(echoOf(field), QLineEdit::Normal);
        QCOMPARE(button->text(), QString(QChar(0xE8F5))); // crossed eye: press to hide
        // Each eye belongs to one field: revealing the password must leave the confirmation
        // hidden, and the other way round.
        if (!otherField.isEmpty())
            QCOMPARE(echoOf(otherField), QLineEdit::Password);

        clickUncovered(eye);
        QCOMPARE(echoOf(field), QLineEdit::Password);
    }

    void backActions()
    {
        // Sign-in: back to the home screen, with nothing left behind it.
        QVERIFY(navigator()->toNamed(Routes::step1));
        QVERIFY(navigator()->toNamed(Routes::login));
        clickUncovered(QStringLiteral("back_button"));
        // The history held home, step1 and login. A plain step back would have stopped at step1,
        // so this shows that the arrow on sign-in clears the whole stack.
        QCOMPARE(navigator()->history(), QStringList{Routes::home});

        // Reset: the first press closes the notification, the second leaves.
        QVERIFY(navigator()->toNamed(Routes::forgotPassword));
        // Submitting the empty form is a quick way to get a notification on display for the next
        // press to close.
        clickUncovered(QStringLiteral("forgot_password_button"));
        QCOMPARE(newestNotification().message, QStringLiteral("Email is required"));
        clickUncovered(QStringLiteral("back_button"));
        QVERIFY(Notifications::visible().isEmpty());
        QCOMPARE(navigator()->currentRoute(), Routes::forgotPassword);
        clickUncovered(QStringLiteral("back_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::home});

        // Registration: the "Login" link and the arrow both step back.
        QVERIFY(navigator()->toNamed(Routes::login));
        QVERIFY(navigator()->toNamed(Routes::registerAccount));
        clickUncovered(QStringLiteral("register_login_link"));
        // The link goes back to the existing sign-in screen. Opening a new one would have left
        // home, login, register and login again.
        QCOMPARE(navigator()->history(), QStringList({Routes::home, Routes::login}));
        QVERIFY(navigator()->toNamed(Routes::registerAccount));
        clickUncovered(QStringLiteral("back_button"));
        QCOMPARE(navigator()->currentRoute(), Routes::login);
    }

    void bannerSitsTopRightAndClosesUntilReopened()
    {
        QVERIFY(navigator()->toNamed(Routes::login));
        auto *banner = find<detail::AiFeaturePaidBanner>(QStringLiteral("ai_feature_paid_banner"));
        QVERIFY(banner);
        QCOMPARE(banner->entrance(), 1.0);
        const QRect box = banner->geometry();
        const int offset = DesignScale::px(20);
        QCOMPARE(box.top(), offset);
        // QRect::right() is left + width - 1, hence the extra 1. In a parent 1280 wide, a banner
        // 460 wide at x = 800 has right() 1259, and 1280 - 1259 - 1 gives a gap of 20.
        QCOMPARE(banner->parentWidget()->width() - box.right() - 1, offset);
        QVERIFY(box.width() >= DesignScale::px(450) && box.width() <= DesignScale::px(500));
        QCOMPARE(find<QLabel>(QStringLiteral("ai_banner_title"))->text(), QStringLiteral("AI Feature is Paid"));
        QCOMPARE(banner->supportUrl(), kSupportUrl);

        clickUncovered(QStringLiteral("ai_banner_close"));
        QVERIFY(!banner->isVisible());
        QVERIFY(find<CustomButton>(QStringLiteral("login_button"))); // the screen stays

        // Registration only covers the sign-in screen, so the step back reveals the same banner
        // object, which remembers that it was closed.
        QVERIFY(navigator()->toNamed(Routes::registerAccount));
        navigator()->back();
        QVERIFY(!banner->isVisible()); // still the same screen
        // This removes the old sign-in screen, so the banner pointer must not be used from here
        // on; the new screen's banner is looked up afresh.
        navigator()->offAllNamed(Routes::home);
        QVERIFY(navigator()->toNamed(Routes::login));
        QVERIFY(find<detail::AiFeaturePaidBanner>(QStringLiteral("ai_feature_paid_banner")));
    }

    void supportTileOpensTheConfiguredLink()
    {
        QVERIFY(navigator()->toNamed(Routes::login));
        auto *banner = find<detail::AiFeaturePaidBanner>(QStringLiteral("ai_feature_paid_banner"));
        QList<QUrl> opened;
        // Takes the place of the desktop's link handler: it records the address and reports
        // success, so no browser opens during the test.
        banner->setUrlOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        clickUncovered(QStringLiteral("ai_banner_support_link"));
        QCOMPARE(opened, QList<QUrl>{QUrl(kSupportUrl)});
        QVERIFY(Notifications::visible().isEmpty());
    }

    // handedOver says whether the address reaches the opener at all, handlerAccepts what the
    // opener then answers. That gives three outcomes: opened, turned down by the opener, or
    // refused beforehand because the link is not http or https with a host.
    void openSupportUrl_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("handlerAccepts");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("logLine");
        const QString refused = QStringLiteral("❌ URL launcher error: ");
        QTest::newRow("https") << "https://vantelo.example/support" << true << true
                               << "✅ URL opened successfully (Windows)";
        QTest::newRow("http with port") << "http://127.0.0.1:8787/help" << true << true
                                        << "✅ URL opened successfully (Windows)";
        // QUrl stores the scheme in lower case, so capitals neither get the link refused nor upset
        // the comparison with QUrl(link) in the test.
        QTest::newRow("scheme in capitals") << "HTTPS://vantelo.example/" << true << true
                                            << "✅ URL opened successfully (Windows)";
        QTest::newRow("handler refuses") << "https://vantelo.example/support" << false << true
                                         << "⚠️ Windows start command failed: ";
        QTest::newRow("local file") << "file:///etc/passwd" << true << false << refused;
        QTest::newRow("script") << "javascript:alert(1)" << true << false << refused;
        QTest::newRow("command text") << "calc.exe & del /q *" << true << false << refused;
        QTest::newRow("other scheme") << "ftp://vantelo.example/" << true << false << refused;
        // The scheme is acceptable, but the third slash already starts the path, which leaves the
        // host empty.
        QTest::newRow("no host") << "https:///support" << true << false << refused;
        QTest::newRow("empty") << "" << true << false << refused;
    }

    void openSupportUrl()
    {
        QFETCH(QString, link);
        QFETCH(bool, handlerAccepts);
        QFETCH(bool, handedOver);
        QFETCH(QString, logLine);

        // The banner stands alone here, without a sign-in screen, and the opening step is called
        // directly, so a row can supply a link of its own.
        detail::AiFeaturePaidBanner banner(link);
        QList<QUrl> opened;
        banner.setUrlOpener([&opened, handlerAccepts](const QUrl &url) {
            opened << url;
            return handlerAccepts;
        });
        test::LogCapture log;
        banner._openSupportUrl();

        // The attempt is logged before its outcome is known, so this line is expected for refused
        // links too.
        QVERIFY(log.contains(QStringLiteral("🔵 Opening URL: ") + link));
        QVERIFY2(log.contains(logLine), qPrintable(log.text()));
        QCOMPARE(opened.size(), handedOver ? 1 : 0);
        if (handedOver)
            QCOMPARE(opened.first(), QUrl(link, QUrl::StrictMode));
        // The hint appears unless the link was both handed over and accepted. "handler refuses"
        // has true and false, "local file" has false and true, and both lead to the fallback.
        const bool fallback = !(handedOver && handlerAccepts);
        if (fallback) {
            const Shown shown = newestNotification();
            QCOMPARE(shown.title, QStringLiteral("Visit Support"));
            // The link is shown as it was configured, so the user can copy it by hand; for the
            // empty row the message ends after the colon.
            QCOMPARE(shown.message, QStringLiteral("Please open: ") + link);
            QVERIFY(shown.look.contains(QStringLiteral("#ff667eea")));
            QCOMPARE(Notifications::visible().last()->position(), Notification::Position::bottom);
        } else {
            QVERIFY(Notifications::visible().isEmpty());
        }
    }

    // frameAt() maps a progress from 0 to 1 to opacity, shift and scale, so the course can be
    // checked at chosen points without running an animation or waiting.
    void entranceCourse()
    {
        using Banner = detail::AiFeaturePaidBanner;
        const auto start = Banner::frameAt(0);
        QCOMPARE(start.opacity, 0.0);
        QCOMPARE(start.shift, 1.0); // a whole width to the right
        // The banner starts at 0.8 of its size before the swell, and dividing by 1.05 makes the
        // settled size exactly 1.0. The first frame is therefore drawn at about 0.762.
        QVERIFY(qFuzzyCompare(start.scale, 0.8 / 1.05));
        // The fade is complete at 50 % and the slide at 70 %. The checks at 0.25 and 0.35, halfway
        // through each, rule out a jump straight to the end value.
        QCOMPARE(Banner::frameAt(0.5).opacity, 1.0);
        QVERIFY(Banner::frameAt(0.25).opacity < 1.0);
        QCOMPARE(Banner::frameAt(0.7).shift, 0.0);
        QVERIFY(Banner::frameAt(0.35).shift > 0.0);
        // Growth ends at 80 %; the swell runs over the last 30 % to the settled size.
        QVERIFY(Banner::frameAt(0.8).scale < Banner::frameAt(0.9).scale);
        QVERIFY(Banner::frameAt(0.9).scale < Banner::frameAt(1).scale);
        const auto end = Banner::frameAt(1);
        QCOMPARE(end.opacity, 1.0);
        QCOMPARE(end.shift, 0.0);
        QCOMPARE(end.scale, 1.0);
    }
};

QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
