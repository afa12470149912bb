// Walks every screen of the app in a real window and saves what the screen
// shows, at each window size and in each language, so a person can look at
// the result. The release catalogue and the package registry are served from
// 127.0.0.1 and the outside tools are the test fakes, so the pictures are the
// same on every machine.
//
//   screenshot_tour OUTPUT_FOLDER [WIDTHxHEIGHT ...]
#include "app/core/registry/service_registry.h"
#include "app/data/providers/preset_store.h"
#include "app/core/widgets/app_text_field.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/file_chooser.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/core/values/localization/app_translations.h"
#include "support/stand_ins.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <iostream>

using namespace vantelo;

namespace {

class FolderChooser : public FileChooser
{
public:
    explicit FolderChooser(QString folder) : m_folder(std::move(folder)) {}
    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *) override { co_return m_folder; }
    QCoro::Task<std::optional<QString>> chooseFile(QWidget *, QString, QString) override { co_return std::nullopt; }

private:
    QString m_folder;
};

std::string packageDetails(const std::string &name, const std::string &latest, const std::string &description)
{
    nlohmann::json versions = nlohmann::json::array();
    for (const char *version : {"1.0.0", "1.1.0", "2.0.0"})
        versions.push_back({{"version", version}, {"pubspec", {{"name", name}}}});
    versions.push_back({{"version", latest}, {"pubspec", {{"name", name}, {"environment", {{"sdk", ">=3.0.0 <4.0.0"}}}}}});
    return nlohmann::json{{"name", name},
                          {"latest", {{"version", latest}, {"pubspec", {{"name", name}, {"description", description}}}}},
                          {"versions", versions}}
        .dump();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop until ready() holds or the time is up.
bool waitUntil(const std::function<bool()> &ready, int milliseconds = 15000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

class Tour
{
public:
    Tour(QString output, QTemporaryDir &scratch, std::shared_ptr<FirebaseConfigService> config)
        : m_output(std::move(output))
        , m_scratch(scratch)
        , m_config(std::move(config))
    {
    }

    void run(QSize size, const QString &language)
    {
        m_prefix = QStringLiteral("%1-%2x%3").arg(language).arg(size.width()).arg(size.height());
        m_shot = 0;
        AppTranslations::instance().setLocale(QLocale(language));

        ServiceRegistry &registry = ServiceRegistry::instance();
        registry.clear();
        registry.put(ProjectGeneratorService::instance());
        registry.put(std::static_pointer_cast<AuthService>(std::make_shared<test::SignedInAuth>()));
        registry.put(m_config);
        ProjectGeneratorService::instance()->resetConfig();
        const QString projects = m_scratch.filePath(QStringLiteral("%1/projects for the screenshot tour of every screen").arg(m_prefix));
        QDir().mkpath(projects);
        FileChooser::setInstance(std::make_shared<FolderChooser>(projects));

        m_app = std::make_unique<MyApp>();
        m_app->move(0, 0);
        m_app->resize(size);
        m_app->show();
        if (!QTest::qWaitForWindowExposed(m_app.get()))
            std::cerr << "the window was not shown\n";
        waitUntil([this] { return m_app->navigator()->currentRoute() == Routes::home; });
        shoot(QStringLiteral("home"));

        for (const QString &route : {Routes::login, Routes::registerAccount, Routes::forgotPassword, Routes::aiCreateProject}) {
            m_app->navigator()->offAllNamed(route);
            shoot(route.mid(1));
        }
        type(QStringLiteral("ai_prompt_field"), QStringLiteral("A shop that sells plants, with a cart and a checkout"));
        tap(QStringLiteral("ai_generate_button"));
        waitUntil([this] { return find(QStringLiteral("ai_review_view")) != nullptr; });
        shoot(QStringLiteral("ai-review"));

        m_app->navigator()->offAllNamed(Routes::home);
        tap(QStringLiteral("home_project_generator_box"));
        type(QStringLiteral("project_name_field"), QStringLiteral("shop_app"));
        type(QStringLiteral("package_name_field"), QStringLiteral("com.acme.shop"));
        tap(QStringLiteral("select_path_button"));
        shoot(QStringLiteral("step1"));
        keepPresets();
        tap(QStringLiteral("start_from_preset_button"));
        shoot(QStringLiteral("step1-presets"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_app.get(), Qt::Key_Escape);
        tap(QStringLiteral("next_button"));

        tap(QStringLiteral("mobile_checkbox"));
        tap(QStringLiteral("web_checkbox"));
        shoot(QStringLiteral("step2"));
        tap(QStringLiteral("next_button"));

        waitUntil([this] { return firstVisible(QStringLiteral("flutter_version_card_")) != nullptr; });
        if (QWidget *card = firstVisible(QStringLiteral("flutter_version_card_")))
            click(card);
        shoot(QStringLiteral("step3"));
        // Offline: the catalogue read a moment ago is offered from the cache.
        const QByteArray storage = qgetenv("FLUTTER_STORAGE_BASE_URL");
        qputenv("FLUTTER_STORAGE_BASE_URL", "http://127.0.0.1:9");
        m_app->navigator()->offAllNamed(Routes::step3);
        waitUntil([this] { return find(QStringLiteral("offline_retry_button")) != nullptr; });
        shoot(QStringLiteral("step3-offline"));
        qputenv("FLUTTER_STORAGE_BASE_URL", storage);
        tap(QStringLiteral("offline_retry_button"));
        waitUntil([this] { return !find(QStringLiteral("offline_retry_button")); });
        waitUntil([this] { return firstVisible(QStringLiteral("flutter_version_card_")) != nullptr; });
        if (QWidget *card = firstVisible(QStringLiteral("flutter_version_card_")))
            click(card);
        tap(QStringLiteral("next_button"));

        tap(QStringLiteral("provider_radio"));
        tap(QStringLiteral("flavor_toggle_button"));
        shoot(QStringLiteral("step4"));
        // What the creation sets up for each platform's flavors.
        tap(QStringLiteral("flavor_setup_details_button"));
        showWhole(QStringLiteral("flavor_ios_instructions"));
        shoot(QStringLiteral("step4-flavor-instructions"));
        tap(QStringLiteral("next_button"));

        waitUntil([this] { return find(QStringLiteral("package_card_http")) != nullptr; });
        tap(QStringLiteral("package_checkbox"));
        shoot(QStringLiteral("step5"));
        tap(QStringLiteral("view_versions_button"));
        waitUntil([this] { return find(QStringLiteral("version_list")) != nullptr; }, 5000);
        shoot(QStringLiteral("step5-versions"));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_app.get(), Qt::Key_Escape);
        m_app->navigator()->offAllNamed(Routes::step5);
        waitUntil([this] { return find(QStringLiteral("package_card_http")) != nullptr; });
        tap(QStringLiteral("selected_packages_bar"));
        shoot(QStringLiteral("step5-selected"));
        m_app->navigator()->offAllNamed(Routes::step6);

        waitUntil([this] { return find(QStringLiteral("ide_option_vscode")) != nullptr; });
        shoot(QStringLiteral("step6"));
        // What the creation would do, before anything runs.
        tap(QStringLiteral("preview_button"));
        waitUntil([this] { return find(QStringLiteral("creation_preview_tabs")) != nullptr; }, 20000);
        shoot(QStringLiteral("step6-preview"));
        if (auto *tabs = qobject_cast<QTabWidget *>(find(QStringLiteral("creation_preview_tabs")))) {
            tabs->setCurrentIndex(1);
            shoot(QStringLiteral("step6-preview-commands"));
        }
        // Its own button: on a window the test cannot make active, Escape never reaches the sheet.
        tap(QStringLiteral("creation_preview_close"));
        waitUntil([this] { return find(QStringLiteral("creation_preview_sheet")) == nullptr; });
        tap(QStringLiteral("save_preset_button"));
        type(QStringLiteral("preset_name_field"), QStringLiteral("Team: web shop"));
        shoot(QStringLiteral("step6-save-preset"));
        tap(QStringLiteral("save_preset_close"));
        waitUntil([this] { return find(QStringLiteral("preset_name_field")) == nullptr; });
        tap(QStringLiteral("next_button"));
        waitUntil([this] { return m_app->navigator()->currentRoute() == Routes::creatingProject; }, 5000);
        QTest::qWait(1500);
        shoot(QStringLiteral("creating"));
        // A tool's own line stays English in an Arabic session: it keeps its own direction.
        ProjectGeneratorService::instance()->setProgress(
                QStringLiteral("⬇️ Downloading Flutter SDK 3.10.0 for linux-x64 from storage.googleapis.com..."));
        shoot(QStringLiteral("creating-tool-line"));
        waitUntil([this] { return m_app->navigator()->currentRoute() == Routes::projectSuccess; }, 60000);
        shoot(QStringLiteral("success"));

        // A preset written by an older version: one setting unknown, its Flutter release gone.
        m_app->navigator()->offAllNamed(Routes::step1);
        tap(QStringLiteral("start_from_preset_button"));
        waitUntil([this] { return find(QStringLiteral("preset_row")) != nullptr; }, 5000);
        QWidget *old = nullptr;
        for (QWidget *row : m_app->findChildren<QWidget *>(QStringLiteral("preset_row"))) {
            if (row->isVisible() && row->accessibleName() == QLatin1String("Old setup"))
                old = row;
        }
        if (old) // clicking closes the sheet and its rows: nothing of it is touched after
            click(old);
        waitUntil([this] { return find(QStringLiteral("preset_status_text")) != nullptr; });
        shoot(QStringLiteral("step1-preset-applied"));

        m_app.reset();
        FileChooser::setInstance(nullptr);
        registry.clear();
    }

private:
    // Two presets for the step 1 picker, the second from an older version.
    void keepPresets()
    {
        ProjectConfig team;
        team.packageName = QStringLiteral("com.acme.shop");
        team.platforms = {PlatformType::mobile, PlatformType::web};
        team.architecture = ArchitectureType::riverpod;
        PresetStore().save(QStringLiteral("Team mobile app"), team);
        QFile old(PresetStore().filePathFor(QStringLiteral("Old setup")));
        if (old.open(QIODevice::WriteOnly))
            old.write(R"({"format":1,"packagePrefix":"com.acme","platforms":["PlatformType.mobile"],)"
                      R"("flutterVersion":"2.0.0","architecture":"ArchitectureType.bloc","colour":"blue"})");
    }

    QWidget *find(const QString &key)
    {
        for (QWidget *widget : m_app->findChildren<QWidget *>(key)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QWidget *firstVisible(const QString &keyPrefix)
    {
        for (QWidget *widget : m_app->findChildren<QWidget *>()) {
            if (widget->isVisible() && widget->objectName().startsWith(keyPrefix))
                return widget;
        }
        return nullptr;
    }

    void click(QWidget *widget)
    {
        for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(parent))
                scroll->ensureWidgetVisible(widget, 0, 0);
        }
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::qWait(150);
    }

    // Scrolls so that all of the widget shows, or as much as the view holds.
    void showWhole(const QString &key)
    {
        waitUntil([&] { return find(key) != nullptr; }, 5000);
        QWidget *widget = find(key);
        if (!widget)
            return;
        for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(parent)) {
                scroll->ensureWidgetVisible(widget, 0, 0);
                const QPoint bottom = widget->mapTo(scroll->widget(), widget->rect().bottomLeft());
                scroll->ensureVisible(bottom.x(), bottom.y(), 0, 0);
                scroll->ensureWidgetVisible(widget, 0, 0);
            }
        }
    }

    void tap(const QString &key)
    {
        waitUntil([&] { return find(key) != nullptr; }, 5000);
        if (QWidget *widget = find(key))
            click(widget);
        else
            std::cerr << "not shown: " << qPrintable(key) << " (" << qPrintable(m_prefix) << ")\n";
    }

    void type(const QString &key, const QString &text)
    {
        auto *field = qobject_cast<AppTextField *>(find(key));
        if (field)
            QTest::keyClicks(field->editor(), text);
    }

    void shoot(const QString &name)
    {
        QTest::qWait(400); // let transitions and loads settle
        const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(m_app->winId());
        const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                     .arg(m_output, m_prefix)
                                     .arg(++m_shot, 2, 10, QLatin1Char('0'))
                                     .arg(name);
        if (!picture.save(file))
            std::cerr << "could not write " << qPrintable(file) << '\n';
        else
            std::cout << qPrintable(file) << '\n';
    }

    QString m_output;
    QTemporaryDir &m_scratch;
    std::shared_ptr<FirebaseConfigService> m_config;
    std::unique_ptr<MyApp> m_app;
    QString m_prefix;
    int m_shot = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MyApp::configure(app);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::cerr << "usage: screenshot_tour OUTPUT_FOLDER [WIDTHxHEIGHT ...]\n";
        return 2;
    }
    const QString output = QDir(arguments.first()).absolutePath();
    QDir().mkpath(output);
    QList<QSize> sizes;
    for (const QString &text : arguments.mid(1)) {
        const QStringList parts = text.split(QLatin1Char('x'));
        if (parts.size() == 2)
            sizes << QSize(parts[0].toInt(), parts[1].toInt());
    }
    if (sizes.isEmpty())
        sizes = {QSize(1280, 800), QSize(1920, 1080)};

    // The catalogue, and a registry that knows a few packages.
    test::TestServer server;
    const QByteArray catalogue = readFile(QStringLiteral(VANTELO_TOUR_CATALOGUE));
    server.routes().Get(R"(/flutter_infra_release/releases/.*)", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(catalogue.toStdString(), "application/json");
    });
    server.routes().Get(R"(/api/packages/([^/]+))", [](const httplib::Request &request, httplib::Response &response) {
        const std::string name = request.matches[1].str();
        response.set_content(packageDetails(name, "3.2.1", "A package with a description long enough to need two lines "
                                                          "on a narrow card, as many real ones do."),
                             "application/json");
    });
    server.routes().Get("/api/search", [](const httplib::Request &, httplib::Response &response) {
        response.set_content(R"({"packages":[{"package":"dio"},{"package":"flutter_localizations_extended_name"}]})",
                             "application/json");
    });
    server.start();

    // The configuration document, and an AI service that answers with a small project.
    test::TestServer backend;
    backend.routes().Get(".*", [&backend](const httplib::Request &, httplib::Response &response) {
        response.set_content(test::configDocument(backend.url().toStdString()), "application/json");
    });
    backend.routes().Post("/groq", [](const httplib::Request &, httplib::Response &response) {
        const nlohmann::json project{
                {"projectName", "plant_shop"},
                {"packageName", "com.example.plant_shop"},
                {"platforms", {"android", "ios", "web"}},
                {"architecture", "GetX"},
                {"files",
                 {{{"path", "pubspec.yaml"}, {"content", "name: plant_shop\nversion: 1.0.0+1\n"}, {"description", "Manifest"}},
                  {{"path", "lib/main.dart"},
                   {"content", "import 'package:flutter/material.dart';\n\nvoid main() {\n  runApp(const PlantShopApp());\n}\n"},
                   {"description", "Entry point"}},
                  {{"path", "lib/app/routes/app_pages.dart"}, {"content", "// pages\n"}, {"description", "Routes"}},
                  {{"path", "lib/app/modules/cart/controllers/cart_controller.dart"},
                   {"content", "// cart\n"},
                   {"description", "Keeps the cart's items and total"}}}}};
        const nlohmann::json answer{
                {"choices", {{{"index", 0}, {"message", {{"role", "assistant"}, {"content", project.dump()}}}}}}};
        response.set_content(answer.dump(), "application/json");
    });
    backend.start();
    FirestoreSettings settings = FirestoreSettings::fromBuild();
    settings.baseUrl = backend.url();
    auto config = std::make_shared<FirebaseConfigService>(settings);
    test::waitFor(config->initialize());

    qputenv("FLUTTER_STORAGE_BASE_URL", server.url().toUtf8());
    qputenv("PUB_HOSTED_URL", server.url().toUtf8());

    // The test fakes stand in for flutter, fvm, dart and the editors.
    QTemporaryDir scratch;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("cache"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("PATH", QByteArray(VANTELO_FAKES_BIN ":/usr/bin:/bin"));
    qputenv("VANTELO_FAKE_TOOL_DELAY", "0.3");
    qputenv("VANTELO_FAKE_LOG", QFile::encodeName(scratch.filePath(QStringLiteral("calls.log"))));

    Animations::setEnabled(false);
    Tour tour(output, scratch, config);
    for (const QSize size : sizes) {
        for (const QString &language : {QStringLiteral("en"), QStringLiteral("ar")})
            tour.run(size, language);
    }
    server.stop();
    backend.stop();
    ServiceRegistry::instance().clear();
    return 0;
}
