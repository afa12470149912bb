// One whole run of the wizard as a user clicks through it: from the home
// screen to a project on disk and back home, with fake tools first on PATH
// and the release catalogue and package registry served from 127.0.0.1.
#include "app/core/registry/service_registry.h"
#include "app/core/values/ui_delays.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step6_review/ide_selection_widget.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/file_chooser.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"
#include "support/test_server.h"
#include "support/ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

// Two stable releases around a beta, in the catalogue's shape.
std::string catalogue()
{
    nlohmann::json releases = nlohmann::json::array();
    for (const auto &[hash, channel, version, dart] :
         {std::array<const char *, 4>{"h324", "stable", "3.24.0", "3.5.0"},
          std::array<const char *, 4>{"hbeta", "beta", "3.25.0-0.1.pre", "3.6.0"},
          std::array<const char *, 4>{"h322", "stable", "3.22.2", "3.4.3"}}) {
        releases.push_back({{"hash", hash}, {"channel", channel}, {"version", version}, {"dart_sdk_version", dart},
                            {"dart_sdk_arch", "x64"}, {"release_date", "2024-08-06T12:00:00.000000Z"},
                            {"archive", std::string(channel) + "/linux/flutter.tar.xz"}, {"sha256", hash}});
    }
    return nlohmann::json{{"base_url", "https://storage.example/releases"},
                          {"current_release", {{"beta", "hbeta"}, {"dev", "hbeta"}, {"stable", "h324"}}},
                          {"releases", releases}}
        .dump();
}

std::string details(const std::string &name, const std::string &latest, const std::string &description)
{
    return nlohmann::json{{"name", name},
                          {"latest", {{"version", latest}, {"pubspec", {{"name", name}, {"description", description}}}}},
                          {"versions",
                           {{{"version", latest},
                             {"pubspec", {{"name", name}, {"environment", {{"sdk", ">=3.0.0 <4.0.0"}}}}}}}}}
        .dump();
}

QString fake(const char *tool)
{
    return QStringLiteral(VANTELO_FAKES_BIN "/") + QLatin1String(tool);
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class TestWizardFullWalk : public QObject, public test::UiFixture
{
    Q_OBJECT

    test::TestServer m_server;
    std::map<std::string, std::string> m_packages; // name -> details body
    std::mutex m_searchMutex;
    std::vector<std::string> m_searches;

    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_savedPath;

    ProjectGeneratorService &generator() { return *ProjectGeneratorService::instance(); }
    QString bin(const QString &name = {}) const { return m_dir->filePath(QStringLiteral("bin/") + name); }
    QString projects() const { return m_dir->filePath(QStringLiteral("projects")); }
    QString project(const QString &file = {}) const
    {
        return projects() + QStringLiteral("/shop_app") + (file.isEmpty() ? QString() : QLatin1Char('/') + file);
    }

    QWidget *editor(const QString &key)
    {
        auto *field = find<AppTextField>(key);
        return field ? field->editor() : nullptr;
    }

    QString shown(const QString &key)
    {
        auto *text = find<AppText>(key);
        return text ? text->fullText() : QStringLiteral("<%1 not shown>").arg(key);
    }

    // Each recorded call of a fake tool: tool, working directory, arguments.
    QList<QStringList> calls(const QString &tool)
    {
        QList<QStringList> found;
        for (const QString &line : readAll(m_dir->filePath(QStringLiteral("calls.log"))).split(QLatin1Char('\n'))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.first() == tool)
                found << fields;
        }
        return found;
    }

    // Whether a text of the review screen reads exactly so.
    bool reviewShows(const QString &text)
    {
        for (auto *label : m_app->findChildren<AppText *>()) {
            if (label->isVisible() && label->fullText() == text)
                return true;
        }
        return false;
    }

    // ---- the keyboard alone ----

    QWidget *focused() { return QApplication::focusWidget(); }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused() ? focused() : static_cast<QWidget *>(m_app.get()), key, modifiers);
    }

    // True when the focus is on the element or inside it (a field's editor).
    bool focusIsOn(const QString &key)
    {
        for (QWidget *widget = focused(); widget; widget = widget->parentWidget()) {
            if (widget->objectName() == key)
                return true;
        }
        return false;
    }

    // Presses Tab until the element has focus, as a user would.
    void tabTo(const QString &key)
    {
        QStringList passed;
        for (int presses = 0; presses < 120 && !focusIsOn(key); ++presses) {
            press(Qt::Key_Tab);
            passed << (focused() ? focused()->objectName() : QStringLiteral("<none>"));
        }
        QVERIFY2(focusIsOn(key), qPrintable(key + QStringLiteral(" not reached; passed: ") + passed.join(u' ')));
    }

    // One round of Tab from the header's Home control: the step's content from
    // top to bottom, then the navigation buttons, and round to the start.
    void checkTabOrder()
    {
        tabTo(QStringLiteral("creator_back_button"));
        QWidget *start = focused();
        auto *scroll = find<QScrollArea>(QStringLiteral("step_content"));
        QVERIFY(scroll);
        QWidget *content = scroll->widget();
        QList<QPointer<QWidget>> round;
        for (int presses = 0; presses < 200; ++presses) {
            press(Qt::Key_Tab);
            if (focused() == start)
                break;
            round << focused();
        }
        QCOMPARE(focused(), start);
        qsizetype next = -1;
        qsizetype lastContent = -1;
        int lastTop = std::numeric_limits<int>::min();
        for (qsizetype i = 0; i < round.size(); ++i) {
            QWidget *widget = round.at(i);
            QVERIFY(widget);
            if (widget->objectName() == QLatin1String("next_button"))
                next = i;
            if (!content->isAncestorOf(widget))
                continue;
            const QRect box(widget->mapTo(content, QPoint(0, 0)), widget->size());
            // Along a row a control may sit a little higher than the one before it.
            QVERIFY2(box.bottom() >= lastTop, qPrintable(widget->objectName() + QStringLiteral(" comes too late")));
            lastTop = std::max(lastTop, box.top());
            lastContent = i;
        }
        QVERIFY2(next > lastContent, "the navigation buttons come after the step's content");
    }

    // Moves on with Next and checks that nothing stopped the step.
    void next(const QString &route)
    {
        click(QStringLiteral("next_button"));
        QVERIFY2(navigator()->currentRoute() == route,
                 qPrintable(navigator()->currentRoute() + QLatin1Char('\n') + test::notificationMessages()));
        QCOMPARE(navigator()->history(), QStringList{route});
    }

private Q_SLOTS:
    void initTestCase()
    {
        Animations::setEnabled(false);
        UiDelays delays;
        delays.returnHomeAfterCreation = 500ms;
        UiDelays::setForTests(delays);
        m_packages["http"] = details("http", "1.2.0", "Composable HTTP requests.");
        m_packages["provider"] = details("provider", "6.1.2", "InheritedWidget made simple.");
        m_packages["dio"] = details("dio", "5.4.0", "A powerful HTTP client.");
        m_packages["build_runner"] = details("build_runner", "2.4.13", "Build tools.");

        auto &routes = m_server.routes();
        routes.Get("/flutter_infra_release/releases/" + FlutterVersionProvider::hostCatalogueFile().toStdString(),
                   [](const httplib::Request &, httplib::Response &response) {
                       response.set_content(catalogue(), "application/json");
                   });
        routes.Get(R"(/api/packages/([^/]+))", [this](const httplib::Request &request, httplib::Response &response) {
            const auto it = m_packages.find(request.matches[1].str());
            if (it == m_packages.end()) {
                response.status = 404;
                return response.set_content(R"({"error":{"code":"NotFound"}})", "application/json");
            }
            response.set_content(it->second, "application/json");
        });
        routes.Get("/api/search", [this](const httplib::Request &request, httplib::Response &response) {
            const std::string query = request.get_param_value("q");
            {
                std::lock_guard lock(m_searchMutex);
                m_searches.push_back(query);
            }
            nlohmann::json page = {{"packages", nlohmann::json::array()}};
            if (query == "dio")
                page["packages"].push_back({{"package", "dio"}});
            response.set_content(page.dump(), "application/json");
        });
        m_server.start();
        // The route bindings make their clients from the build settings, which follow these mirrors.
        qputenv("FLUTTER_STORAGE_BASE_URL", m_server.url().toUtf8());
        qputenv("PUB_HOSTED_URL", m_server.url().toUtf8());
        m_savedPath = qgetenv("PATH");
    }

    void cleanupTestCase()
    {
        UiDelays::setForTests({});
        qputenv("PATH", m_savedPath);
        qunsetenv("FLUTTER_STORAGE_BASE_URL");
        qunsetenv("PUB_HOSTED_URL");
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(bin()));
        QVERIFY(QDir().mkpath(projects()));
        // VS Code is the only editor installed; a real one on the machine must not count.
        for (const char *tool : {"fvm", "dart", "code", "xdg-open"})
            QVERIFY(QFile::link(fake(tool), bin(QLatin1String(tool))));
        // A Flutter that takes a moment, as the real one does, so the creating screen is seen.
        QFile flutter(bin(QStringLiteral("flutter")));
        QVERIFY(flutter.open(QIODevice::WriteOnly));
        flutter.write(QStringLiteral("#!/bin/sh\nsleep 0.2\nexec '%1' \"$@\"\n").arg(fake("flutter")).toUtf8());
        flutter.close();
        QVERIFY(flutter.setPermissions(flutter.permissions() | QFileDevice::ExeOwner));
        qputenv("PATH", QFile::encodeName(bin()) + ":/usr/bin:/bin");
        qputenv("VANTELO_FAKE_LOG", QFile::encodeName(m_dir->filePath(QStringLiteral("calls.log"))));
        qunsetenv("VANTELO_FAKE_FAIL");
        qunsetenv("VANTELO_FAKE_FVM_VERSIONS"); // FVM has to download the version

        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        generator().resetConfig();
        generator().setCallbacks({});
        FileChooser::setInstance(std::make_shared<test::ScriptedChooser>(projects()));
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_app.get()));
    }

    void cleanup()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!generator().isCreating(), 30000);
        m_app.reset();
        FileChooser::setInstance(nullptr);
        ServiceRegistry::instance().clear();
        generator().setCallbacks({});
        generator().resetConfig();
        m_dir.reset();
    }

    void fromHomeToAProjectOnDiskAndBackHome()
    {
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        click(QStringLiteral("home_project_generator_box"));
        QCOMPARE(navigator()->currentRoute(), Routes::step1);

        // ---- step 1: details ----
        QTest::keyClicks(editor(QStringLiteral("project_name_field")), QStringLiteral("Shop App"));
        QTest::keyClicks(editor(QStringLiteral("package_name_field")), QStringLiteral("com.acme.shop"));
        click(QStringLiteral("select_path_button"));
        QTRY_COMPARE(shown(QStringLiteral("project_path_text")), projects());
        QCOMPARE(qobject_cast<QLineEdit *>(editor(QStringLiteral("project_name_field")))->text(),
                 QStringLiteral("shop_app"));
        next(Routes::step2);
        QCOMPARE(shown(QStringLiteral("project_badge_name")), QStringLiteral("shop_app"));

        // ---- step 2: platforms ----
        click(QStringLiteral("mobile_checkbox"));
        click(QStringLiteral("web_checkbox"));
        next(Routes::step3);

        // ---- step 3: a release from the catalogue ----
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("flutter_version_card_3.24.0")), 15000);
        QVERIFY(!find(QStringLiteral("flutter_version_card_3.25.0-0.1.pre"))); // beta is not offered
        click(QStringLiteral("flutter_version_card_3.24.0"));
        next(Routes::step4);

        // ---- step 4: Provider with two flavors ----
        click(QStringLiteral("provider_radio"));
        click(QStringLiteral("flavor_toggle_button"));
        QTRY_VERIFY(editor(QStringLiteral("flavor_names_field")));
        auto *flavors = qobject_cast<QPlainTextEdit *>(editor(QStringLiteral("flavor_names_field")));
        QVERIFY(flavors);
        QCOMPARE(flavors->toPlainText(), QStringLiteral("dev\nstaging\nprod"));
        flavors->setFocus();
        QTest::keyClick(flavors, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(flavors, Qt::Key_Delete);
        QTest::keyClicks(flavors, QStringLiteral("dev"));
        QTest::keyClick(flavors, Qt::Key_Return);
        QTest::keyClicks(flavors, QStringLiteral("prod"));
        next(Routes::step5);

        // ---- step 5: the required package comes along; one more from a search ----
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("package_card_http")), 20000); // recommended list
        QTRY_COMPARE(shown(QStringLiteral("selected_packages_count")), QStringLiteral("1 package(s) selected"));
        auto *search = find<QLineEdit>(QStringLiteral("package_search_field"));
        QVERIFY(search);
        QTest::keyClicks(search, QStringLiteral("dio"));
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_VERIFY(find(QStringLiteral("package_card_dio")));
        QVERIFY(!find(QStringLiteral("package_card_http")));
        QWidget *dio = find(QStringLiteral("package_card_dio"));
        click(QStringLiteral("package_card_dio"), QPoint(3, dio->height() - 3)); // on the card, beside its children
        QTRY_COMPARE(shown(QStringLiteral("selected_packages_count")), QStringLiteral("2 package(s) selected"));
        next(Routes::step6);

        // ---- step 6: open it in VS Code ----
        const QString vscode = IDEOptionTile::keyFor(IDEOption::vscode);
        QTRY_VERIFY_WITH_TIMEOUT(find(vscode), 20000); // detection has run
        QVERIFY(find<IDEOptionTile>(vscode)->isInstalled());
        QVERIFY(!find<IDEOptionTile>(IDEOptionTile::keyFor(IDEOption::cursor))->isInstalled());
        click(vscode);
        QTRY_VERIFY(find<IDEOptionTile>(vscode) && find<IDEOptionTile>(vscode)->isSelected());

        // ---- create, watch it run, and land back home ----
        QSignalSpy routes(navigator(), &Navigator::routeChanged);
        QCOMPARE(find<CustomButton>(QStringLiteral("next_button"))->text(), QStringLiteral("Create Project"));
        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::creatingProject);
        // Step 1's slow `flutter --version` keeps the first progress text up long enough to be seen.
        const auto progress = [this] {
            auto *label = find<QLabel>(QStringLiteral("creation_progress_text"));
            return label ? label->text() : QString();
        };
        QTRY_VERIFY(!progress().isEmpty());
        QTRY_VERIFY2_WITH_TIMEOUT(navigator()->currentRoute() == Routes::projectSuccess,
                                  qPrintable(navigator()->currentRoute() + QLatin1Char('\n') + test::notificationMessages()), 40000);
        QCOMPARE(shown(QStringLiteral("success_project_name")), QStringLiteral("shop_app"));
        QCOMPARE(shown(QStringLiteral("success_project_path")), projects());
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRoute(), Routes::home, 8000);
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        QStringList visited;
        for (const auto &arguments : std::as_const(routes))
            visited << arguments.at(0).toString();
        QCOMPARE(visited, QStringList({Routes::creatingProject, Routes::projectSuccess, Routes::home}));
        QVERIFY2(test::notificationMessages().isEmpty(), qPrintable(test::notificationMessages()));

        // ---- what the run left on disk ----
        const QString pubspec = readAll(project(QStringLiteral("pubspec.yaml")));
        QVERIFY2(pubspec.startsWith(QStringLiteral("name: shop_app\n")), qPrintable(pubspec));
        QVERIFY2(pubspec.contains(QStringLiteral("  sdk: \">=3.5.0 <4.0.0\"\n")), qPrintable(pubspec));
        // The required package at the registry's version, the picked one at its own, and a build
        // tool looked up in the same registry during the creation.
        const QString dependencies = pubspec.section(QStringLiteral("dependencies:\n"), 1, 1);
        QVERIFY2(dependencies.contains(QStringLiteral("  provider: 6.1.2\n  dio: 5.4.0\n")), qPrintable(pubspec));
        const QString devDependencies = pubspec.section(QStringLiteral("dev_dependencies:\n"), 1, 1);
        QVERIFY2(!devDependencies.contains(QStringLiteral("dio")), qPrintable(pubspec));
        QVERIFY2(devDependencies.contains(QStringLiteral("  build_runner: ^2.4.13\n")), qPrintable(pubspec));

        QVERIFY(readAll(project(QStringLiteral("lib/main_dev.dart"))).contains(QStringLiteral("F.appFlavor = Flavor.dev;")));
        QVERIFY(readAll(project(QStringLiteral("lib/main_prod.dart"))).contains(QStringLiteral("F.appFlavor = Flavor.prod;")));
        QVERIFY(!QFile::exists(project(QStringLiteral("lib/main_staging.dart"))));
        const QString main = readAll(project(QStringLiteral("lib/main.dart")));
        // The entry file uses nothing of provider yet, so an import of it would be unused.
        QVERIFY2(!main.contains(QStringLiteral("package:provider/")), qPrintable(main));
        QVERIFY2(main.contains(QStringLiteral("F.appFlavor ?\?= Flavor.dev;")), qPrintable(main));
        QVERIFY(QFileInfo(project(QStringLiteral("lib/providers"))).isDir());
        QVERIFY(readAll(project(QStringLiteral(".fvmrc"))).contains(QStringLiteral("\"flutter\": \"3.24.0\"")));
        QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/.fvmrc")));

        // `flutter create` ran through FVM in the chosen folder, with the org from the package name.
        // FVM's version is named per command until the project is pinned, so no pin is left in the folder.
        const QStringList create{QStringLiteral("fvm"),      projects(),
                                 QStringLiteral("spawn"),    QStringLiteral("3.24.0"),
                                 QStringLiteral("create"),   QStringLiteral("shop_app"),
                                 QStringLiteral("--org"),    QStringLiteral("com.acme"),
                                 QStringLiteral("--platforms=android,ios,web"), QStringLiteral("--no-pub")};
        QVERIFY2(calls(QStringLiteral("fvm")).contains(create), qPrintable(readAll(m_dir->filePath(QStringLiteral("calls.log")))));
        QCOMPARE(calls(QStringLiteral("code")).size(), 1);
        QCOMPARE(calls(QStringLiteral("code")).first().mid(2), QStringList{project()});
        {
            std::lock_guard lock(m_searchMutex);
            QCOMPARE(m_searches, std::vector<std::string>{"dio"});
        }

        // ---- a new run starts from scratch ----
        const ProjectConfig &config = generator().config();
        QVERIFY(config.projectName.isEmpty());
        QVERIFY(config.projectPath.isEmpty());
        QVERIFY(config.platforms.isEmpty());
        QVERIFY(config.customPackages.isEmpty());
        QCOMPARE(config.architecture, ArchitectureType::none);
        QVERIFY(!config.useFlavors);
        QCOMPARE(config.ideOption, IDEOption::autoDetect);
        click(QStringLiteral("home_project_generator_box"));
        QCOMPARE(navigator()->currentRoute(), Routes::step1);
        QCOMPARE(qobject_cast<QLineEdit *>(editor(QStringLiteral("project_name_field")))->text(), QString());
        QCOMPARE(qobject_cast<QLineEdit *>(editor(QStringLiteral("package_name_field")))->text(), QString());
        QCOMPARE(shown(QStringLiteral("project_path_text")), QStringLiteral("No path selected"));
        QVERIFY(!find(QStringLiteral("project_badge")));
    }
    void theKeyboardAloneReachesTheSuccessScreen()
    {
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));

        // ---- home ----
        tabTo(QStringLiteral("home_project_generator_box"));
        press(Qt::Key_Return);
        QCOMPARE(navigator()->currentRoute(), Routes::step1);

        // ---- step 1: fields, then the folder through the scripted chooser ----
        tabTo(QStringLiteral("project_name_field"));
        QTest::keyClicks(focused(), QStringLiteral("Shop App"));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn(QStringLiteral("package_name_field")));
        QTest::keyClicks(focused(), QStringLiteral("com.acme.shop"));
        tabTo(QStringLiteral("select_path_button"));
        press(Qt::Key_Space);
        QTRY_COMPARE(shown(QStringLiteral("project_path_text")), projects());

        // The Home control asks first; Escape keeps the user here with focus where it was.
        tabTo(QStringLiteral("creator_back_button"));
        press(Qt::Key_Return);
        QWidget *exitDialog = find(QStringLiteral("exit_dialog"));
        QVERIFY(exitDialog);
        QVERIFY(focusIsOn(QStringLiteral("exit_dialog_cancel")));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn(QStringLiteral("exit_dialog_exit")));
        press(Qt::Key_Tab);
        QVERIFY(focusIsOn(QStringLiteral("exit_dialog_cancel")));
        press(Qt::Key_Escape);
        QVERIFY(!find(QStringLiteral("exit_dialog")));
        QVERIFY(focusIsOn(QStringLiteral("creator_back_button")));
        QCOMPARE(navigator()->currentRoute(), Routes::step1);

        checkTabOrder();
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step2);

        // ---- step 2: arrows walk the tiles, Space and Enter pick ----
        checkTabOrder();
        tabTo(QStringLiteral("mobile_checkbox"));
        press(Qt::Key_Space);
        QTRY_VERIFY(generator().config().platforms.contains(PlatformType::mobile));
        QVERIFY(focusIsOn(QStringLiteral("mobile_checkbox")));
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QVERIFY(focusIsOn(QStringLiteral("web_checkbox")));
        press(Qt::Key_Return);
        QTRY_VERIFY(generator().config().platforms.contains(PlatformType::web));
        QVERIFY(!generator().config().platforms.contains(PlatformType::desktop));
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step3);

        // ---- step 3: a release card ----
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("flutter_version_card_3.24.0")), 15000);
        checkTabOrder();
        tabTo(QStringLiteral("flutter_version_card_3.24.0"));
        press(Qt::Key_Return);
        QTRY_COMPARE(generator().config().flutterVersion, QStringLiteral("3.24.0"));
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step4);

        // ---- step 4: Provider, and flavors typed into their field ----
        tabTo(QStringLiteral("getx_radio"));
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QVERIFY(focusIsOn(QStringLiteral("provider_radio")));
        press(Qt::Key_Space);
        QTRY_COMPARE(generator().config().architecture, ArchitectureType::provider);
        tabTo(QStringLiteral("flavor_toggle_button"));
        press(Qt::Key_Return);
        QTRY_VERIFY(generator().config().useFlavors);
        QVERIFY(focusIsOn(QStringLiteral("flavor_toggle_button")));
        tabTo(QStringLiteral("flavor_names_field"));
        press(Qt::Key_A, Qt::ControlModifier);
        press(Qt::Key_Delete);
        QTest::keyClicks(focused(), QStringLiteral("dev"));
        press(Qt::Key_Return);
        QTest::keyClicks(focused(), QStringLiteral("prod"));
        checkTabOrder();
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step5);
        QCOMPARE(generator().config().flavorNames, (QStringList{"dev", "prod"}));

        // ---- step 5: search, pick a card, look at the selection and leave it with Escape ----
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("package_card_http")), 20000);
        QTRY_COMPARE(shown(QStringLiteral("selected_packages_count")), QStringLiteral("1 package(s) selected"));
        tabTo(QStringLiteral("package_search_field"));
        QTest::keyClicks(focused(), QStringLiteral("dio"));
        press(Qt::Key_Return);
        QTRY_VERIFY(find(QStringLiteral("package_card_dio")));
        tabTo(QStringLiteral("package_card_dio"));
        press(Qt::Key_Space);
        QTRY_COMPARE(shown(QStringLiteral("selected_packages_count")), QStringLiteral("2 package(s) selected"));
        tabTo(QStringLiteral("selected_packages_bar"));
        press(Qt::Key_Return);
        QWidget *selection = find(QStringLiteral("selected_packages_dialog"));
        QVERIFY(selection);
        QVERIFY(selection->isAncestorOf(focused()));
        for (int presses = 0; presses < 8; ++presses) {
            press(Qt::Key_Tab);
            QVERIFY2(selection->isAncestorOf(focused()), "Tab left the dialog");
        }
        press(Qt::Key_Escape);
        QVERIFY(!find(QStringLiteral("selected_packages_dialog")));
        QVERIFY(focusIsOn(QStringLiteral("selected_packages_bar")));
        checkTabOrder();
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step6);

        // ---- step 6: VS Code, then create ----
        const QString vscode = IDEOptionTile::keyFor(IDEOption::vscode);
        QTRY_VERIFY_WITH_TIMEOUT(find(vscode), 20000);
        checkTabOrder();
        tabTo(vscode);
        press(Qt::Key_Return);
        QTRY_COMPARE(generator().config().ideOption, IDEOption::vscode);
        QVERIFY(focusIsOn(vscode)); // the rebuilt tile took the focus over
        tabTo(QStringLiteral("next_button"));
        QCOMPARE(find<CustomButton>(QStringLiteral("next_button"))->text(), QStringLiteral("Create Project"));
        press(Qt::Key_Space);
        QTRY_COMPARE(navigator()->currentRoute(), Routes::creatingProject);
        QTRY_VERIFY2_WITH_TIMEOUT(navigator()->currentRoute() == Routes::projectSuccess,
                                  qPrintable(navigator()->currentRoute() + QLatin1Char('\n') + test::notificationMessages()), 40000);
        QCOMPARE(shown(QStringLiteral("success_project_name")), QStringLiteral("shop_app"));
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRoute(), Routes::home, 8000);
        QVERIFY2(test::notificationMessages().isEmpty(), qPrintable(test::notificationMessages()));

        const QString pubspec = readAll(project(QStringLiteral("pubspec.yaml")));
        QVERIFY2(pubspec.contains(QStringLiteral("  provider: 6.1.2\n  dio: 5.4.0\n")), qPrintable(pubspec));
        QVERIFY(QFile::exists(project(QStringLiteral("lib/main_dev.dart"))));
        QVERIFY(QFile::exists(project(QStringLiteral("lib/main_prod.dart"))));
        QCOMPARE(calls(QStringLiteral("code")).size(), 1);
    }

    // A first run offline, with no saved catalogue and no FVM: the Flutter on
    // PATH is the way on, and the project is made with it, without FVM.
    void offlineTheFlutterOnPathCreatesByKeyboard()
    {
        QVERIFY(QFile::remove(bin(QStringLiteral("fvm"))));
        const QByteArray cache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir->filePath(QStringLiteral("cache"))));
        qputenv("FLUTTER_STORAGE_BASE_URL", "http://127.0.0.1:9"); // nothing listens there
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_CACHE_HOME", cache);
            qputenv("FLUTTER_STORAGE_BASE_URL", m_server.url().toUtf8());
        });
        m_app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_app.get()));

        tabTo(QStringLiteral("home_project_generator_box"));
        press(Qt::Key_Return);
        tabTo(QStringLiteral("project_name_field"));
        QTest::keyClicks(focused(), QStringLiteral("shop_app"));
        tabTo(QStringLiteral("select_path_button"));
        press(Qt::Key_Space);
        QTRY_COMPARE(shown(QStringLiteral("project_path_text")), projects());
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step2);
        tabTo(QStringLiteral("mobile_checkbox"));
        press(Qt::Key_Space);
        QTRY_VERIFY(generator().config().platforms.contains(PlatformType::mobile));
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step3);

        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("flutter_version_card_path")), 15000);
        QCOMPARE(shown(QStringLiteral("offline_notice_text")), QStringLiteral("Offline — only the Flutter on this computer"));
        checkTabOrder();
        tabTo(QStringLiteral("flutter_version_card_path"));
        press(Qt::Key_Return);
        QTRY_VERIFY(generator().config().flutterOnPath);
        tabTo(QStringLiteral("next_button"));
        press(Qt::Key_Space);
        QCOMPARE(navigator()->currentRoute(), Routes::step4);
        // Each step's own control first, so the focus has left the previous step's buttons.
        for (const auto &[control, route] : {std::pair{QStringLiteral("getx_radio"), Routes::step5},
                                             std::pair{QStringLiteral("package_search_field"), Routes::step6}}) {
            QTRY_VERIFY_WITH_TIMEOUT(find(control), 20000);
            tabTo(control);
            tabTo(QStringLiteral("next_button"));
            press(Qt::Key_Space);
            QTRY_COMPARE(navigator()->currentRoute(), route);
        }
        QVERIFY(reviewShows(QStringLiteral("The Flutter on PATH")));

        const QString vscode = IDEOptionTile::keyFor(IDEOption::vscode);
        QTRY_VERIFY_WITH_TIMEOUT(find(vscode), 20000);
        tabTo(vscode);
        tabTo(QStringLiteral("next_button"));
        QCOMPARE(find<CustomButton>(QStringLiteral("next_button"))->text(), QStringLiteral("Create Project"));
        press(Qt::Key_Space);
        QTRY_VERIFY2_WITH_TIMEOUT(navigator()->currentRoute() == Routes::projectSuccess,
                                  qPrintable(navigator()->currentRoute() + QLatin1Char('\n') + test::notificationMessages()), 30000);
        const QList<QStringList> flutterCalls = calls(QStringLiteral("flutter"));
        QVERIFY(std::any_of(flutterCalls.cbegin(), flutterCalls.cend(), [](const QStringList &call) {
            return call.mid(2, 2) == QStringList{"create", "shop_app"};
        }));
        QVERIFY(calls(QStringLiteral("fvm")).isEmpty());
        QVERIFY(!QFile::exists(project(QStringLiteral(".fvmrc"))));
        QVERIFY(QFile::exists(project(QStringLiteral("pubspec.yaml"))));
    }
};

QTEST_MAIN(TestWizardFullWalk)
#include "tst_wizard_full_walk.moc"
