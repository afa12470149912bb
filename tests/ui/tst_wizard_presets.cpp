// Presets in the wizard, with real widgets: "Save as preset…" on the review
// step, "Start from preset…" on step 1 with the Flutter version checked
// against a catalogue served on 127.0.0.1.
#include "app/core/registry/service_registry.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/data/models/preset.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/providers/preset_store.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "support/test_server.h"
#include "support/ui_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

// 3.24.0 and 3.22.2 are stable; the beta is not.
std::string catalogue()
{
    // The raw string keeps the backslashes, and JSON reads "\/" as a plain slash. Each release has
    // its own Dart version (3.5.0, 3.6.0, 3.4.3), so a test can tell from the Dart version alone
    // which entry was matched.
    return QStringLiteral(R"({"base_url":"https:\/\/storage.example\/releases",
"current_release":{"beta":"hbeta","dev":"hbeta","stable":"h324"},
"releases":[
 {"hash":"h324","channel":"stable","version":"3.24.0","dart_sdk_version":"3.5.0","dart_sdk_arch":"x64",
  "release_date":"2024-08-06T23:30:00.000000Z","archive":"stable/linux/a.tar.xz","sha256":"aa"},
 {"hash":"hbeta","channel":"beta","version":"3.25.0-0.1.pre","dart_sdk_version":"3.6.0","dart_sdk_arch":"x64",
  "release_date":"2024-08-01T10:00:00.000000Z","archive":"beta/linux/b.tar.xz","sha256":"bb"},
 {"hash":"h322","channel":"stable","version":"3.22.2","dart_sdk_version":"3.4.3","dart_sdk_arch":"x64",
  "release_date":"2024-06-06T00:10:00.000000Z","archive":"stable/linux/c.tar.xz","sha256":"cc"}
]})")
        .toStdString();
}

} // namespace

// QObject has to stay the first base, because moc needs it there. One catalogue server lasts for
// the whole class, while init() gives each test its own home folder, file chooser and application
// window.
class TestWizardPresets : public QObject, public test::UiFixture
{
    Q_OBJECT

    test::TestServer m_server;
    // Holds this test's config, cache and projects folders. It is replaced in init() and not
    // emptied in cleanup(), so the old folder disappears when the next one has been made.
    std::unique_ptr<QTemporaryDir> m_home;
    // Shared with FileChooser for the length of a test. Push an answer before the click that asks
    // for a file or folder, and read the calls afterwards.
    std::shared_ptr<test::ScriptedChooser> m_chooser;

    // This is the live configuration of the singleton, not a copy: writing through it bypasses the
    // service's update methods.
    ProjectConfig &config() { return ProjectGeneratorService::instance()->config(); }
    // Has to match XDG_CONFIG_HOME as set in init(). The first test compares it with
    // PresetStore::defaultFolder(), so a difference shows up there.
    QString presetsFolder() const { return m_home->filePath(QStringLiteral("config/Vantelo/presets")); }

    // Finds the line edit inside the app's own text field. The result is null when the field is
    // not on view or its editor is another kind of widget, so a test that types straight into it
    // relies on the step or dialog being open.
    QLineEdit *editor(const QString &key)
    {
        auto *field = find<AppTextField>(key);
        return field ? qobject_cast<QLineEdit *>(field->editor()) : nullptr;
    }

    // A missing text comes back as a readable placeholder instead of a null pointer, so a failing
    // comparison prints which key was absent and the test does not crash.
    QString shownText(const QString &key)
    {
        auto *text = find<AppText>(key);
        return text ? text->fullText() : QStringLiteral("(%1 not on view)").arg(key);
    }

    // Fills in enough for the review step to be used. The package name com.acme.my_app matters to
    // the caller: the saved preset is expected to keep com.acme from it.
    void fillReviewableConfig()
    {
        auto &generator = *ProjectGeneratorService::instance();
        generator.updateProjectName(QStringLiteral("my_app"));
        generator.updatePackageName(QStringLiteral("com.acme.my_app"));
        generator.updateProjectPath(m_home->filePath(QStringLiteral("projects")));
        // One toggle selects mobile because init() has reset the configuration and the platform
        // list starts out empty.
        generator.togglePlatform(PlatformType::mobile);
        generator.updateFlutterVersion(QStringLiteral("3.24.0"), QStringLiteral("3.5.0"));
        generator.updateArchitecture(ArchitectureType::riverpod);
        config().useFlavors = true;
        config().customPackages = {QStringLiteral("http: ^1.2.0")};
    }

private Q_SLOTS:
    void initTestCase()
    {
        Animations::setEnabled(false);
        // The file name is asked from the provider, so the route fits whichever system the tests
        // run on. The handler is in place before the server starts, so an early request cannot
        // miss it.
        m_server.routes().Get("/flutter_infra_release/releases/" + FlutterVersionProvider::hostCatalogueFile().toStdString(),
                              [](const httplib::Request &, httplib::Response &response) {
                                  response.set_content(catalogue(), "application/json");
                              });
        m_server.start();
        // The step's binding makes the provider from the build settings, which follow this mirror variable.
        qputenv("FLUTTER_STORAGE_BASE_URL", m_server.url().toUtf8());
    }

    // The environment and the registry are prepared before MyApp is built, so whatever reads them
    // while the window is being made already sees this test's folders and services. The generator
    // is a singleton that outlives the test, hence the explicit reset.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("cache"))));
        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        ProjectGeneratorService::instance()->resetConfig();
        m_chooser = std::make_shared<test::ScriptedChooser>();
        FileChooser::setInstance(m_chooser);
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
    }

    void cleanup()
    {
        // The window goes first, while the chooser and the registered services are still there for
        // widgets and controllers that are being destroyed.
        m_app.reset();
        FileChooser::setInstance(nullptr);
        ServiceRegistry::instance().clear();
    }

    // Follows the name from typing to the file on disk. The note under the field, the notification
    // and the file name all have to show the cleaned name, not the typed one.
    void reviewSavesUnderTheCleanedName()
    {
        QCOMPARE(PresetStore::defaultFolder(), presetsFolder());
        PresetStore().save(QStringLiteral("Team app"), ProjectConfig{}); // an older one of that name
        fillReviewableConfig();
        open(Routes::step6);
        click(QStringLiteral("save_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("save_preset_dialog")));
        QLineEdit *name = editor(QStringLiteral("preset_name_field"));
        QVERIFY(name && name->hasFocus());

        // "../Team/app" is cleaned to "Team app": the leading dots go and the slash becomes a
        // space. That is the name saved above, so the note has to announce a replacement even
        // though the typed text differs.
        QTest::keyClicks(name, QStringLiteral("../Team/app"));
        QCOMPARE(shownText(QStringLiteral("preset_name_note")), QStringLiteral("Replaces the saved preset \"Team app\""));
        name->clear();
        QTest::keyClicks(name, QStringLiteral("Team:mobile"));
        QCOMPARE(shownText(QStringLiteral("preset_name_note")), QStringLiteral("Saved as \"Team mobile\""));
        click(QStringLiteral("save_preset_confirm"));

        QTRY_VERIFY(!find(QStringLiteral("save_preset_dialog")));
        QCOMPARE(test::lastNotification(), QStringLiteral("Saved preset \"Team mobile\""));
        // Reading the file back from its expected path checks both the name, "Team:mobile" having
        // become "Team mobile", and what was written to it.
        const PresetLoad saved = Preset::load(presetsFolder() + QStringLiteral("/Team mobile.json"));
        QCOMPARE(saved.skipped, QStringList());
        // The last part of com.acme.my_app belongs to the project, so the preset remembers
        // com.acme.
        QCOMPARE(saved.packagePrefix, QStringLiteral("com.acme"));
        QCOMPARE(saved.config.architecture, ArchitectureType::riverpod);
        QCOMPARE(saved.config.flutterVersion, QStringLiteral("3.24.0"));
        QCOMPARE(saved.config.customPackages, QStringList{QStringLiteral("http: ^1.2.0")});
        // The name and the folder were set in fillReviewableConfig() but must not reach the
        // preset, as they belong to one project.
        QVERIFY(saved.config.projectName.isEmpty() && saved.config.projectPath.isEmpty());
        QCOMPARE(navigator()->currentRoute(), Routes::step6); // saving is no step
    }

    void saveProblemsStayInTheDialog()
    {
        fillReviewableConfig();
        open(Routes::step6);
        click(QStringLiteral("save_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("save_preset_dialog")));

        // Dots and spaces alone leave nothing after cleaning, so this counts as an empty name
        // although the field has text in it.
        QTest::keyClicks(editor(QStringLiteral("preset_name_field")), QStringLiteral(" .. "));
        click(QStringLiteral("save_preset_confirm"));
        QCOMPARE(shownText(QStringLiteral("preset_name_error")), QStringLiteral("Enter a name for the preset"));

        // A file where the presets folder should be.
        QVERIFY(QDir().mkpath(QFileInfo(presetsFolder()).absolutePath()));
        // The parent folder exists, but a plain file now takes the place of the presets folder, so
        // nothing can be stored beneath that path.
        QFile blocker(presetsFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Without clearing, the next keys would be added to the rejected text.
        editor(QStringLiteral("preset_name_field"))->clear();
        QTest::keyClicks(editor(QStringLiteral("preset_name_field")), QStringLiteral("team"));
        // Return has to confirm the dialog just as the button does.
        QTest::keyClick(editor(QStringLiteral("preset_name_field")), Qt::Key_Return);
        // The reason after the colon can vary with the system, so the check stops at the fixed
        // beginning.
        QVERIFY2(shownText(QStringLiteral("save_preset_error")).startsWith(QStringLiteral("Could not save the preset: ")),
                 qPrintable(shownText(QStringLiteral("save_preset_error"))));
        QVERIFY(find(QStringLiteral("save_preset_dialog")));
    }

    void startFromPresetFillsTheLaterSteps_data()
    {
        QTest::addColumn<QString>("flutterVersion");
        QTest::addColumn<QString>("expectedVersion");
        QTest::addColumn<QString>("expectedDart");
        QTest::addColumn<QString>("skipped");
        QTest::addColumn<QString>("nextRoute");
        // The catalogue's Dart version replaces the one the preset remembered.
        QTest::newRow("stable release") << "3.22.2" << "3.22.2" << "3.4.3" << "" << Routes::step6;
        // The version is unknown to the catalogue, so both the version and its Dart version must
        // end up empty. The review button then leads to step 3 instead of step 6.
        QTest::newRow("release gone") << "2.0.0" << "" << ""
                                      << R"(• Skipped "flutterVersion": 2.0.0 is not a stable release in the catalogue)"
                                      << Routes::step3;
    }

    // Picks a saved preset on step 1, checks what it put into the configuration, then follows the
    // review button. The two data rows differ in whether the catalogue knows the preset's Flutter
    // version.
    void startFromPresetFillsTheLaterSteps()
    {
        QFETCH(QString, flutterVersion);
        QFETCH(QString, expectedVersion);
        QFETCH(QString, expectedDart);
        QFETCH(QString, skipped);
        QFETCH(QString, nextRoute);
        ProjectConfig team;
        // Just the com.acme part is used later on: with the project name "orders" the package
        // becomes com.acme.orders, and "any" is dropped.
        team.packageName = QStringLiteral("com.acme.any");
        team.platforms = {PlatformType::mobile, PlatformType::web};
        team.flutterVersion = flutterVersion;
        // No release in the catalogue has this Dart version, so a remembered value that slipped
        // through would be noticed. For 3.22.2 the expected result is 3.4.3.
        team.dartSdkVersion = QStringLiteral("9.9.9");
        team.architecture = ArchitectureType::bloc;
        team.useFlavors = true;
        team.flavorNames = {QStringLiteral("dev"), QStringLiteral("prod")};
        team.customPackages = {QStringLiteral("dio: ^5.4.0")};
        team.ideOption = IDEOption::none;
        PresetStore().save(QStringLiteral("Team"), team);
        // Saved after "Team" but expected before it in the picker, which shows that the rows are
        // sorted by name and not by the time of saving.
        PresetStore().save(QStringLiteral("Another"), ProjectConfig{});

        open(Routes::step1);
        QTest::keyClicks(editor(QStringLiteral("project_name_field")), QStringLiteral("orders"));
        click(QStringLiteral("start_from_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("preset_picker_dialog")));
        QStringList rows;
        QWidget *team_row = nullptr;
        for (QWidget *row : findAll(QStringLiteral("preset_row"))) {
            rows << row->accessibleName();
            if (row->accessibleName() == QLatin1String("Team"))
                team_row = row;
        }
        // This also guards the click below: if "Team" were missing, the comparison would end the
        // test before the null row is used.
        QCOMPARE(rows, QStringList({"Another", "Team"}));
        click(team_row);

        // Checking the version involves a request to the server, so the test waits for the status
        // text before it reads the configuration.
        QTRY_VERIFY(find(QStringLiteral("preset_status_text")));
        QVERIFY(!find(QStringLiteral("preset_picker_dialog")));
        QCOMPARE(config().platforms, team.platforms);
        QCOMPARE(config().architecture, ArchitectureType::bloc);
        QCOMPARE(config().flavorNames, team.flavorNames);
        QCOMPARE(config().customPackages, team.customPackages);
        QCOMPARE(config().ideOption, IDEOption::none);
        QCOMPARE(config().flutterVersion, expectedVersion);
        QCOMPARE(config().dartSdkVersion, expectedDart);
        if (skipped.isEmpty()) {
            QVERIFY(!find(QStringLiteral("preset_skipped_text")));
        } else {
            QCOMPARE(shownText(QStringLiteral("preset_skipped_text")), skipped);
            // mid(2) cuts off the bullet and the space after it, because the notification carries
            // the same sentence without them.
            QVERIFY2(test::notificationMessages().contains(skipped.mid(2)), qPrintable(test::notificationMessages()));
        }

        // The package name follows the name with the preset's prefix, on screen too.
        QCOMPARE(editor(QStringLiteral("package_name_field"))->text(), QStringLiteral("com.acme.orders"));
        // The keys are added to "orders", giving orders_v2. The package name must keep following
        // after the preset has been applied, not just at that moment.
        QTest::keyClicks(editor(QStringLiteral("project_name_field")), QStringLiteral("_v2"));
        QCOMPARE(config().packageName, QStringLiteral("com.acme.orders_v2"));
        QCOMPARE(editor(QStringLiteral("package_name_field"))->text(), QStringLiteral("com.acme.orders_v2"));

        // Without a folder the step stays; with one it goes on.
        click(QStringLiteral("preset_review_button"));
        QCOMPARE(navigator()->currentRoute(), Routes::step1);
        // The answer has to be queued before the click, since the chooser takes it when the button
        // asks for a folder.
        m_chooser->answers.push_back(m_home->filePath(QStringLiteral("projects")));
        click(QStringLiteral("select_path_button"));
        QTRY_COMPARE(config().projectPath, m_home->filePath(QStringLiteral("projects")));
        click(QStringLiteral("preset_review_button"));
        QTRY_COMPARE(navigator()->currentRoute(), nextRoute);
    }

    // A row's chevron points towards the end of the line: right in English, left in Arabic.
    void presetChevronFollowsTheDirection_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("glyph");
        QTest::newRow("English") << "en" << 0xE5CC;
        QTest::newRow("Arabic") << "ar" << 0xE5CB;
    }
    void presetChevronFollowsTheDirection()
    {
        QFETCH(QString, language);
        QFETCH(int, glyph);
        PresetStore().save(QStringLiteral("Team"), ProjectConfig{});
        // The language is set before the step is opened, so that the picker is built in the
        // direction under test.
        AppTranslations::instance().setLocale(QLocale(language));
        open(Routes::step1);
        click(QStringLiteral("start_from_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("preset_picker_dialog")));
        auto *chevron = qobject_cast<QLabel *>(find(QStringLiteral("preset_row_chevron")));
        // English is restored before the two checks below, because a failing check returns at once
        // and would leave the language changed for later tests.
        AppTranslations::instance().setLocale(QLocale(QLocale::English));
        QVERIFY(chevron);
        // The code point from the data row becomes a one-character string, which is how the label
        // holds its icon.
        QCOMPARE(chevron->text(), QString(QChar(char16_t(glyph))));
    }

    // Traces the package name through both states. "shop" gives com.acme.shop, a typed "x" makes
    // it com.acme.shopx, and from then on changing the name to "shops" must leave it alone.
    void handEditedPackageNameStopsFollowing()
    {
        ProjectConfig team;
        team.packageName = QStringLiteral("com.acme.any");
        team.platforms = {PlatformType::web};
        PresetStore().save(QStringLiteral("Team"), team);
        open(Routes::step1);
        click(QStringLiteral("start_from_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("preset_row")));
        click(QStringLiteral("preset_row"));
        QTRY_VERIFY(find(QStringLiteral("preset_status_text")));
        QVERIFY(config().packageName.isEmpty()); // no name yet, so no "com.acme."

        QTest::keyClicks(editor(QStringLiteral("project_name_field")), QStringLiteral("shop"));
        QCOMPARE(config().packageName, QStringLiteral("com.acme.shop"));
        QTest::keyClicks(editor(QStringLiteral("package_name_field")), QStringLiteral("x"));
        QTest::keyClicks(editor(QStringLiteral("project_name_field")), QStringLiteral("s"));
        QCOMPARE(config().projectName, QStringLiteral("shops"));
        QCOMPARE(config().packageName, QStringLiteral("com.acme.shopx"));
    }

    void openFileWithoutSavedPresets()
    {
        open(Routes::step1);
        click(QStringLiteral("start_from_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("preset_picker_empty")));
        QVERIFY(!find(QStringLiteral("preset_row")));

        const QString broken = m_home->filePath(QStringLiteral("broken.json"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // This is not JSON, so loading has to fail with a notification and leave the step and the
        // configuration as they were.
        file.write("platforms: [web]");
        file.close();
        m_chooser->answers.push_back(broken);
        click(QStringLiteral("preset_open_file_button"));
        QTRY_VERIFY(test::lastNotification().startsWith(QStringLiteral("Could not load the preset: ")));
        QCOMPARE(m_chooser->calls.size(), 1);
        QCOMPARE(m_chooser->calls.first().filter, QStringLiteral("Presets (*.json)"));
        QVERIFY(!find(QStringLiteral("preset_status_box")));
        QVERIFY(config().platforms.isEmpty());

        // A good file from elsewhere is named after the file.
        const QString good = m_home->filePath(QStringLiteral("shared web.json"));
        ProjectConfig web;
        web.platforms = {PlatformType::web};
        // Written straight to a path outside the presets folder, so the picker cannot list it and
        // it has to be opened as a file. "shared web.json" then appears as "shared web".
        Preset::save(good, web);
        m_chooser->answers.push_back(good);
        click(QStringLiteral("start_from_preset_button"));
        QTRY_VERIFY(find(QStringLiteral("preset_open_file_button")));
        click(QStringLiteral("preset_open_file_button"));
        QTRY_VERIFY(find(QStringLiteral("preset_status_text")));
        QCOMPARE(shownText(QStringLiteral("preset_status_text")),
                 QStringLiteral("Started from \"shared web\". Enter the name and folder, then go to review."));
        QCOMPARE(config().platforms, web.platforms);
    }
};

// The macro supplies main() with a QApplication, which the widgets need. The .moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWizardPresets)
#include "tst_wizard_presets.moc"
