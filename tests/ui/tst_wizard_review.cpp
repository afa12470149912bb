// The review step, the creating screen and the success screen, with real
// widgets and fake tools first on PATH.
#include "app/core/registry/service_registry.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/ui_delays.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/services/project_generator_service.h"
#include "app/core/widgets/code_viewer_widget.h"
#include "app/modules/create_project_flow/step6_review/creation_preview_sheet.h"
#include "app/modules/create_project_flow/step6_review/ide_selection_widget.h"
#include "app/modules/create_project_flow/step6_review/step6_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "support/process_probe.h"
#include "support/ui_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

// Lets the data tables carry these types in addColumn() and QFETCH(). The macro has to stand at
// global scope, outside the unnamed namespace, and before the first use of the types.
Q_DECLARE_METATYPE(vantelo::IDEOption)
Q_DECLARE_METATYPE(vantelo::CreationReport)

namespace {

const QString kReview = QStringLiteral("review_content");

// Writes an executable shell script, replacing what a file of that path held. A failed QVERIFY in
// here is recorded but returns from this helper alone, so the calling test goes on. Do not point
// it at a link: the write would go through to the file behind it.
void writeScript(const QString &path, const QString &body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\n").toUtf8() + body.toUtf8());
    file.close();
    // Without the execute bits the script could not be started through PATH.
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

// VANTELO_FAKES_BIN is a string macro set by the build. It is joined with the slash while
// compiling, so it has to expand to a string literal.
QString fake(const char *tool)
{
    return QStringLiteral(VANTELO_FAKES_BIN "/") + QLatin1String(tool);
}

// The parts are the step's title, the last lines of its output and the command to run again. The
// success screen is expected to show the three of them unchanged.
CreationProblem failedPubGet()
{
    return {QStringLiteral("Fetching packages (pub get)"),
            {QStringLiteral("Resolving dependencies..."),
             QStringLiteral("Because my_app depends on nope any which doesn't exist, version solving failed.")},
            QStringLiteral("flutter pub get")};
}

// Differs from failedPubGet() in its title, output and command, so entries that were mixed up or
// shown twice would fail the comparison.
CreationProblem failedIcons()
{
    return {QStringLiteral("Generating app icons"),
            {QStringLiteral("Could not read the image at assets/logo.png")},
            QStringLiteral("dart run flutter_launcher_icons")};
}

} // namespace

class TestWizardReview : public QObject, public test::UiFixture
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The PATH from before the first test. init() overwrites the variable for each test and
    // cleanupTestCase() puts this value back.
    QByteArray m_savedPath;

    // The success screen's wait before home, shortened.
    static constexpr std::chrono::milliseconds kReturnHome{400};

    ProjectGeneratorService &generator() { return *ProjectGeneratorService::instance(); }
    ProjectConfig &config() { return generator().config(); }
    // Without a name this is the bin folder itself, the form used to create it and to build PATH.
    QString bin(const QString &name = {}) const { return m_dir->filePath(QStringLiteral("bin/") + name); }
    QString projects() const { return m_dir->filePath(QStringLiteral("projects")); }

    // Looks the tile up afresh on each call, because the tiles are absent while detection runs and
    // may be replaced when the section is updated. Expect null while the placeholder shows, and do
    // not keep the pointer across an update.
    IDEOptionTile *tile(IDEOption option) { return find<IDEOptionTile>(IDEOptionTile::keyFor(option)); }

    // IDEs the host's detection finds: stand-ins on PATH.
    void install(const QStringList &tools)
    {
        for (const QString &tool : tools) {
            if (tool == QLatin1String("android-studio"))
                writeScript(bin(tool), QStringLiteral("exit 0\n"));
            else
                QVERIFY(QFile::link(fake(tool.toUtf8().constData()), bin(tool)));
        }
    }

    // The none option needs no program, so its tile appears whatever is installed. That makes it a
    // sound sign that detection has finished.
    void openReviewAndWaitForDetection()
    {
        open(Routes::step6);
        QTRY_VERIFY(tile(IDEOption::none));
    }

    // Every review card as its title followed by its rows, "label = value"
    // or the bare value.
    QStringList reviewLines()
    {
        // Turns the cards into plain strings so that a whole page can be compared with one list. A
        // row with a label becomes "Project Name = my_app", and a row without one, such as a
        // platform, is just "Web".
        QStringList lines;
        QWidget *content = find(kReview);
        if (!content)
            return {QStringLiteral("(no review content)")};
        // The search is limited to direct children, and widgets without the reviewSection property
        // are passed over, so other parts of the page do not end up in the list.
        for (QWidget *card : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!card->isVisible() || !card->property("reviewSection").toBool())
                continue;
            lines << card->findChild<AppText *>(QStringLiteral("review_card_title"))->fullText();
            for (QWidget *row : card->findChildren<QWidget *>(QStringLiteral("review_row"), Qt::FindDirectChildrenOnly)) {
                const QString value = row->findChild<AppText *>(QStringLiteral("review_value"))->fullText();
                auto *label = row->findChild<AppText *>(QStringLiteral("review_label"));
                // A missing label is a valid case here, while a card without a title or a row
                // without a value would break the helper.
                lines << (label ? label->fullText() + QStringLiteral(" = ") + value : value);
            }
        }
        return lines;
    }

    // The smallest configuration these tests create a project from. The folder behind projects()
    // already exists, because init() makes it.
    void fillValidConfig()
    {
        generator().updateProjectName(QStringLiteral("my_app"));
        generator().updatePackageName(QStringLiteral("com.example.my_app"));
        generator().updateProjectPath(projects());
        generator().togglePlatform(PlatformType::mobile);
    }

    // Empty when the log cannot be opened, for instance because no fake has written to it yet.
    // Fields in a line are separated by tabs, which the checks use to match whole words.
    QString callLog() const
    {
        QFile file(m_dir->filePath(QStringLiteral("calls.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_savedPath = qgetenv("PATH");
        // Replaces the wait before returning home with 400 ms, so the tests that run through to
        // the home page stay quick. The other delays keep their defaults.
        UiDelays delays;
        delays.returnHomeAfterCreation = kReturnHome;
        UiDelays::setForTests(delays);
    }

    void cleanupTestCase()
    {
        qputenv("PATH", m_savedPath);
        // An empty value stands for a default UiDelays, which undoes the shortened wait.
        UiDelays::setForTests({});
    }

    // Gives a test its own tools, folders and window. Flutter is not among the linked fakes: its
    // script is written with writeScript(), which through a link would overwrite the shared fake.
    // The script ends in exec, so the fake takes over the shell's process and receives the
    // arguments unchanged.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(bin()));
        QVERIFY(QDir().mkpath(projects()));
        // Only the stand-ins and the system's basic tools: a real IDE on the
        // machine must not count.
        for (const char *tool : {"fvm", "dart", "xdg-open"})
            QVERIFY(QFile::link(fake(tool), bin(QLatin1String(tool))));
        // A Flutter that takes a moment, as the real one does, so the creating
        // screen can be seen.
        writeScript(bin(QStringLiteral("flutter")),
                    QStringLiteral("sleep 0.2\nexec '%1' \"$@\"\n").arg(fake("flutter")));
        qputenv("PATH", QFile::encodeName(bin()) + ":/usr/bin:/bin");
        qputenv("VANTELO_FAKE_LOG", QFile::encodeName(m_dir->filePath(QStringLiteral("calls.log"))));
        // These switches make the fakes fail or hang. Clearing them here means that a test may set
        // one without tidying up, even when it stops early.
        for (const char *name : {"VANTELO_FAKE_FAIL", "VANTELO_FAKE_HANG", "VANTELO_FAKE_IGNORE_TERM", "VANTELO_FAKE_PIDS"})
            qunsetenv(name);

        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        generator().resetConfig();
        // The report and the callbacks live in the shared generator, so those of an earlier test
        // would otherwise be found by this one.
        generator()._setReport({});
        generator().setCallbacks({});
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
    }

    // The order matters: first the waits, then the window, and the temporary folder last, since
    // running tools still use the scripts, the log and the projects inside it.
    void cleanup()
    {
        // Let detection and creation finish before the next test.
        QTRY_VERIFY(!find(QStringLiteral("ide_selection_loading")));
        // A creation may still be under way when a test ends early, so this waits for up to 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!generator().isCreating(), 20000);
        m_app.reset();
        ServiceRegistry::instance().clear();
        // Done after the window is gone, as the review step registers a callback of its own while
        // it is open.
        generator().setCallbacks({});
        m_dir.reset();
    }

    // ---- review contents --------------------------------------------------------

    void reviewCards_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("package");
        // Platforms and architecture travel as plain integers and are cast back in reviewCards(),
        // so their enums need no metatype declaration.
        QTest::addColumn<QList<int>>("platforms");
        QTest::addColumn<QString>("flutter");
        QTest::addColumn<int>("architecture");
        QTest::addColumn<bool>("useFlavors");
        QTest::addColumn<QStringList>("architectureVersions"); // name=version
        QTest::addColumn<QStringList>("customPackages");
        QTest::addColumn<QStringList>("expected");

        // The path is unset here because reviewCards() leaves it empty when the name is empty.
        // Flavors and packages have no card at all, while the platforms card stays, with a title
        // and no rows.
        QTest::newRow("fresh configuration")
            << "" << "" << QList<int>{} << "" << int(ArchitectureType::none) << false << QStringList{}
            << QStringList{}
            << QStringList{"📱 Project Details", "Project Name = Not set",
                           "Package Name = Not set (will use default)", "Path = Not set", "🎯 Platforms",
                           "📦 Flutter & Architecture", "Flutter Version = ",
                           "Architecture = None (Basic Structure)"};
        // Platforms keep the order in which they were added, web before mobile. A custom package
        // is cut at its colons: "http: ^1.2.0" gives http = ^1.2.0, "dio" has an empty value, and
        // "a: b: c" shows just a = b. The flavor names are the configuration's defaults, since the
        // row sets none.
        QTest::newRow("getx, flavors, custom packages")
            << "my_app" << "com.example.app" << QList<int>{int(PlatformType::web), int(PlatformType::mobile)}
            << "3.24.3" << int(ArchitectureType::getx) << true << QStringList{}
            << QStringList{"http: ^1.2.0", "dio", "a: b: c"}
            << QStringList{"📱 Project Details", "Project Name = my_app", "Package Name = com.example.app",
                           "Path = /work/projects", "🎯 Platforms", "Web", "Mobile (Android & iOS)",
                           "📦 Flutter & Architecture", "Flutter Version = 3.24.3", "Architecture = GetX",
                           "🏷️ Flavors", "dev", "staging", "prod", "🏗️ Architecture Packages (1)",
                           "get = ^4.6.6 (required by GetX)", "📦 Custom Packages (3)", "http = ^1.2.0", "dio = ",
                           "a = b"};
        // No version is known for this name, so an empty text stands between the equals sign and
        // the note. That is why the expected string has two spaces there.
        QTest::newRow("riverpod has no manifest line of its own name")
            << "app" << "" << QList<int>{int(PlatformType::desktop)} << "stable" << int(ArchitectureType::riverpod)
            << false << QStringList{} << QStringList{}
            << QStringList{"📱 Project Details", "Project Name = app", "Package Name = Not set (will use default)",
                           "Path = /work/projects", "🎯 Platforms", "Desktop (Windows, macOS, Linux)",
                           "📦 Flutter & Architecture", "Flutter Version = stable", "Architecture = Riverpod",
                           "🏗️ Architecture Packages (1)", "riverpod =  (required by Riverpod)"};
        // "<path>" is a marker for reviewCards(), not a version: it selects the call to
        // useFlutterOnPath(), and the card must then show words instead of a number.
        QTest::newRow("the Flutter on PATH")
            << "app" << "" << QList<int>{int(PlatformType::web)} << "<path>" << int(ArchitectureType::none) << false
            << QStringList{} << QStringList{}
            << QStringList{"📱 Project Details", "Project Name = app", "Package Name = Not set (will use default)",
                           "Path = /work/projects", "🎯 Platforms", "Web", "📦 Flutter & Architecture",
                           "Flutter Version = The Flutter on PATH", "Architecture = None (Basic Structure)"};
        // bloc has a stored version, so it is shown without a note. flutter_bloc is stored with an
        // empty one, so the built-in ^8.1.3 appears together with the reason it is required.
        QTest::newRow("a stored version stands alone")
            << "app" << "" << QList<int>{} << "" << int(ArchitectureType::bloc) << false
            << QStringList{"bloc=^9.0.0", "flutter_bloc="} << QStringList{}
            << QStringList{"📱 Project Details", "Project Name = app", "Package Name = Not set (will use default)",
                           "Path = /work/projects", "🎯 Platforms", "📦 Flutter & Architecture",
                           "Flutter Version = ", "Architecture = BLoC", "🏗️ Architecture Packages (2)",
                           "bloc = ^9.0.0", "flutter_bloc = ^8.1.3 (required by BLoC)"};
    }

    void reviewCards()
    {
        QFETCH(QString, name);
        QFETCH(QString, package);
        QFETCH(QList<int>, platforms);
        QFETCH(QString, flutter);
        QFETCH(int, architecture);
        QFETCH(bool, useFlavors);
        QFETCH(QStringList, architectureVersions);
        QFETCH(QStringList, customPackages);
        QFETCH(QStringList, expected);

        // The fields are written directly, so that a row can describe unfinished configurations
        // such as one without a name or platforms.
        config().projectName = name;
        config().packageName = package;
        config().projectPath = name.isEmpty() ? QString() : QStringLiteral("/work/projects");
        for (int platform : platforms)
            config().platforms.append(PlatformType(platform));
        // The marker row goes through the service, which records that the Flutter on PATH was
        // chosen. The other rows just set the version text.
        if (flutter == QLatin1String("<path>"))
            ProjectGeneratorService::instance()->useFlutterOnPath(QStringLiteral("3.5.3"));
        else
            config().flutterVersion = flutter;
        config().architecture = ArchitectureType(architecture);
        config().useFlavors = useFlavors; // the names are stored either way
        // The split is at the first equals sign. "bloc=^9.0.0" stores ^9.0.0 under bloc, and
        // "flutter_bloc=" stores an empty string, which is not the same as having no entry.
        for (const QString &entry : architectureVersions)
            config().architecturePackageVersions.insert(entry.section(QLatin1Char('='), 0, 0),
                                                        entry.section(QLatin1Char('='), 1));
        config().customPackages = customPackages;
        open(Routes::step6);

        // The cards do not depend on IDE detection, so they are compared straight after opening.
        // cleanup() waits for the detection that is still running.
        QCOMPARE(reviewLines(), expected);
        QCOMPARE(find<AppText>(QStringLiteral("review_info_text"))->fullText(),
                 QStringLiteral("Click \"Create Project\" to generate your Flutter project."));
        QCOMPARE(find<CustomButton>(QStringLiteral("next_button"))->text(), QStringLiteral("Create Project"));
    }

    void logoCard()
    {
        // A Linux file name may hold a backslash: only what follows it is shown.
        const QString good = m_dir->filePath(QStringLiteral("brand\\logo.png"));
        // A real picture is needed, because the card shows a different widget when the file cannot
        // be read as an image.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(good, "PNG"));
        config().appLogoPath = good;
        open(Routes::step6);
        // Entries 0 to 3 are the details title and its three rows, so the logo card is entry 4.
        // The platforms title follows directly, because the logo card contributes no review rows.
        QCOMPARE(reviewLines().mid(4, 2), QStringList({"🎨 App Logo", "🎯 Platforms"}));
        QVERIFY(find(QStringLiteral("review_logo_image")));
        QCOMPARE(find<AppText>(QStringLiteral("review_logo_file_name"))->fullText(), QStringLiteral("logo.png"));
        QCOMPARE(find<AppText>(QStringLiteral("review_logo_badge"))->fullText(), QStringLiteral("Enabled"));
        QCOMPARE(find<AppText>(QStringLiteral("review_logo_note"))->fullText(),
                 QStringLiteral("✓ App icons will be generated for all platforms"));

        const QString broken = m_dir->filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is plain text, so reading the picture fails and
        // the fallback has to appear.
        file.write("not an image");
        file.close();
        config().appLogoPath = broken;
        // The step is opened again so that the page is built from the changed path.
        open(Routes::step6);
        QVERIFY(find(QStringLiteral("review_logo_broken_image")));
        QVERIFY(!find(QStringLiteral("review_logo_image")));
        // There is no backslash in this path to cut at, so the whole path is shown as the file
        // name.
        QCOMPARE(find<AppText>(QStringLiteral("review_logo_file_name"))->fullText(), broken);
    }

    // ---- IDE detection and choice -------------------------------------------------

    void ideDetection_data()
    {
        // installed lists the programs put on PATH, stored is the option in the configuration
        // before the step opens, and chosen is what has to be there once detection is done.
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<IDEOption>("stored");
        QTest::addColumn<IDEOption>("chosen");

        QTest::newRow("cursor missing gives way to vs code")
            << QStringList{"code"} << IDEOption::cursor << IDEOption::vscode;
        // The stored editor is missing and there is no other one to fall back on, so the file
        // explorer takes its place.
        QTest::newRow("no editor at all: file explorer")
            << QStringList{} << IDEOption::androidStudio << IDEOption::fileExplorer;
        // Nothing is installed in this row, yet the stored option stays, because it does not name
        // a particular program.
        QTest::newRow("auto is kept") << QStringList{} << IDEOption::autoDetect << IDEOption::autoDetect;
        QTest::newRow("don't open is kept") << QStringList{"cursor"} << IDEOption::none << IDEOption::none;
        QTest::newRow("an installed choice is kept")
            << QStringList{"code", "cursor"} << IDEOption::cursor << IDEOption::cursor;
        // cursor is named first among the installed tools, yet androidStudio is expected, so the
        // order of the app's own list decides and not the order of installation.
        QTest::newRow("first installed editor in list order")
            << QStringList{"cursor", "android-studio"} << IDEOption::vscode << IDEOption::androidStudio;
    }

    void ideDetection()
    {
        QFETCH(QStringList, installed);
        QFETCH(IDEOption, stored);
        QFETCH(IDEOption, chosen);
        install(installed);
        // Has to be set before the step opens, since detection corrects the stored option when it
        // finishes.
        config().ideOption = stored;

        open(Routes::step6);
        // Detection runs outside programs: the placeholder shows first.
        QVERIFY(find(QStringLiteral("ide_selection_loading")));
        QCOMPARE(find<AppText>(QStringLiteral("ide_selection_loading_text"))->fullText(),
                 QStringLiteral("Detecting installed IDEs..."));
        // No tile may be shown before the result is known, or an option could be clicked that
        // later turns out to be missing.
        QVERIFY(!tile(IDEOption::autoDetect));
        QTRY_VERIFY(tile(IDEOption::none));
        QVERIFY(!find(QStringLiteral("ide_selection_loading")));
        QCOMPARE(find<AppText>(QStringLiteral("ide_selection_heading"))->fullText(),
                 QStringLiteral("🚀 Open Project In"));

        QCOMPARE(config().ideOption, chosen);
        // Just these three options depend on a program. The others count as installed on any
        // machine and carry no badge.
        const QMap<IDEOption, QString> editors{{IDEOption::vscode, QStringLiteral("code")},
                                               {IDEOption::androidStudio, QStringLiteral("android-studio")},
                                               {IDEOption::cursor, QStringLiteral("cursor")}};
        for (IDEOption option : kAllIdeOptions) {
            IDEOptionTile *optionTile = tile(option);
            QVERIFY(optionTile);
            // With "code" as the sole tool, cursor is in the map but not installed, which gives
            // false. none is not in the map, which gives true.
            const bool expectInstalled = !editors.contains(option) || installed.contains(editors.value(option));
            QCOMPARE(optionTile->isInstalled(), expectInstalled);
            QCOMPARE(optionTile->isTappable(), expectInstalled);
            // Checked for each option in turn, so a second highlighted tile would be noticed as
            // well.
            QCOMPARE(optionTile->isSelected(), option == chosen);
            auto *badge = optionTile->findChild<IDEStatusBadge *>();
            // The badge exists exactly for the options that stand for a program, whether or not it
            // was found.
            QCOMPARE(badge != nullptr, editors.contains(option));
            if (badge)
                QCOMPARE(badge->text(), expectInstalled ? QStringLiteral("Installed") : QStringLiteral("Not installed"));
        }
        QCOMPARE(tile(IDEOption::vscode)->findChild<AppText *>(QStringLiteral("ide_option_name"))->fullText(),
                 QStringLiteral("VS Code"));
        QCOMPARE(tile(IDEOption::none)->findChild<AppText *>(QStringLiteral("ide_option_description"))->fullText(),
                 QStringLiteral("Just create the project, don't open anything"));
    }

    void ideTilesTakeTheChoice()
    {
        install({QStringLiteral("code")});
        openReviewAndWaitForDetection();
        QCOMPARE(config().ideOption, IDEOption::autoDetect);

        click(IDEOptionTile::keyFor(IDEOption::cursor)); // not installed: nothing happens
        QCOMPARE(config().ideOption, IDEOption::autoDetect);
        QVERIFY(tile(IDEOption::autoDetect)->isSelected());

        click(IDEOptionTile::keyFor(IDEOption::vscode));
        // The configuration changes with the click, so it is compared at once. The tiles may be
        // redrawn a moment later, which is why the next check waits and looks the tile up again.
        QCOMPARE(config().ideOption, IDEOption::vscode);
        QTRY_VERIFY(tile(IDEOption::vscode) && tile(IDEOption::vscode)->isSelected());
        QVERIFY(!tile(IDEOption::autoDetect)->isSelected());

        click(IDEOptionTile::keyFor(IDEOption::none));
        QTRY_VERIFY(tile(IDEOption::none)->isSelected());
        QCOMPARE(config().ideOption, IDEOption::none);
    }

    void failedDetectionLeavesTheChoicesThatNeedNoProgram()
    {
        // One editor is really present, so its tile starts out as installed and the change further
        // down can be seen.
        install({QStringLiteral("code")});
        openReviewAndWaitForDetection();
        // What a failed detection leaves behind: nothing found for any choice.
        auto controller = ServiceRegistry::instance().find<Step6Controller>();
        // Detection has already finished by now, so nothing fills the map again behind the test's
        // back.
        controller->detectedIDEs.clear();
        // The map is plain data. The tiles change when the controller is told to update this
        // section.
        controller->update({Step6Controller::kIdeSelection});
        QTRY_VERIFY(tile(IDEOption::vscode) && !tile(IDEOption::vscode)->isInstalled());

        for (IDEOption option : kAllIdeOptions) {
            const bool needsProgram = option == IDEOption::vscode || option == IDEOption::androidStudio
                                      || option == IDEOption::cursor;
            QCOMPARE(tile(option)->isTappable(), !needsProgram);
            // A tile without its program must be out of reach of the keyboard too, not just of the
            // mouse. The others have to take focus.
            QCOMPARE(tile(option)->focusPolicy() != Qt::NoFocus && tile(option)->isEnabled(), !needsProgram);
        }
        click(IDEOptionTile::keyFor(IDEOption::cursor));
        QCOMPARE(config().ideOption, IDEOption::autoDetect);
        click(IDEOptionTile::keyFor(IDEOption::fileExplorer));
        QCOMPARE(config().ideOption, IDEOption::fileExplorer);
        QTRY_VERIFY(tile(IDEOption::fileExplorer)->isSelected());
        click(IDEOptionTile::keyFor(IDEOption::none));
        QCOMPARE(config().ideOption, IDEOption::none);
        click(IDEOptionTile::keyFor(IDEOption::autoDetect));
        QCOMPARE(config().ideOption, IDEOption::autoDetect);
    }

    void previousGoesToStep5()
    {
        openReviewAndWaitForDetection();
        click(QStringLiteral("previous_button"));
        // The history holds step 5 alone: going back replaces the review step and does not stack
        // another page on top of it.
        QCOMPARE(navigator()->history(), QStringList{Routes::step5});
    }

    void leavingMidDetectionStopsTheProbes()
    {
        // A command search that never answers, as on a machine with a hung network drive.
        const QString pids = m_dir->filePath(QStringLiteral("pids"));
        // The shell writes its own process id and that of its background sleep, then waits for it.
        // Both ids are checked at the end, so stopping the shell while leaving its child behind
        // would fail. Lines are appended because more than one search may run.
        writeScript(bin(QStringLiteral("which")),
                    QStringLiteral("sleep 600 &\necho \"$$ $!\" >> '%1'\nwait\n").arg(pids));
        open(Routes::step6);
        // Two ids mean that at least one search is really hanging. Leaving earlier would test
        // nothing.
        QTRY_VERIFY(test::recordedPids(pids).size() >= 2);
        QVERIFY(find(QStringLiteral("ide_selection_loading")));

        click(QStringLiteral("previous_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step5});
        // Well inside the probes' own 10 s time-out.
        QTRY_VERIFY_WITH_TIMEOUT(test::allEnded(test::recordedPids(pids)), 3000);
    }

    void analyzeCheckBoxFollowsTheConfiguration()
    {
        // Left on by an earlier creation: a fresh configuration turns it off.
        generator().setVerifyWithAnalyze(true);
        // The flag sits in the generator outside the configuration's fields, so this checks that a
        // reset turns it off as well.
        generator().resetConfig();
        openReviewAndWaitForDetection();
        auto *check = find<QCheckBox>(QStringLiteral("verify_analyze_checkbox"));
        QVERIFY(check);
        QCOMPARE(check->text(), QStringLiteral("Check the project with flutter analyze"));
        QVERIFY(!check->isChecked());
        QVERIFY(!generator().verifyWithAnalyze());

        click(QStringLiteral("verify_analyze_checkbox"));
        QVERIFY(check->isChecked());
        QVERIFY(generator().verifyWithAnalyze());

        // The keyboard reaches it too.
        check->setFocus(Qt::TabFocusReason);
        // The space key below goes to whichever widget has focus, so this has to hold before the
        // key presses mean anything.
        QVERIFY(check->hasFocus());
        // The box was ticked by the mouse, so the first space turns it off and the second one on
        // again. The generator has to follow both times.
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(!check->isChecked());
        QVERIFY(!generator().verifyWithAnalyze());
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(generator().verifyWithAnalyze());

        // Coming back to the same configuration shows the choice made.
        click(QStringLiteral("previous_button"));
        openReviewAndWaitForDetection();
        // The box is looked up again because the step has been left and reopened, and the earlier
        // pointer belongs to the page from before.
        QVERIFY(find<QCheckBox>(QStringLiteral("verify_analyze_checkbox"))->isChecked());
        generator().resetConfig();
        openReviewAndWaitForDetection();
        QVERIFY(!find<QCheckBox>(QStringLiteral("verify_analyze_checkbox"))->isChecked());
    }

    // ---- creating and success -------------------------------------------------------

    void creatingScreenShowsTheLatestText()
    {
        int completions = 0;
        // The second callback stands for one left over from before the screen opened. The creating
        // screen has to put its own in its place, so calling this one fails the test.
        generator().setCallbacks([&completions] { ++completions; }, [](bool) { QFAIL("replaced"); });
        open(Routes::creatingProject);
        auto *text = find<QLabel>(QStringLiteral("creation_progress_text"));
        QVERIFY(text);
        QCOMPARE(text->text(), QString());
        QCOMPARE(find<AppText>(QStringLiteral("creating_hint_text"))->fullText(),
                 QStringLiteral("Please wait while we set up your project..."));
        QVERIFY(find<LoadingSpinner>(QStringLiteral("creating_spinner")));
        QVERIFY(!find(QStringLiteral("creation_failure")));

        generator().setProgress(QStringLiteral("📦 first"));
        // Two texts in a row without a pause: the later one has to win, with no queue that would
        // still show the first.
        generator().setProgress(QStringLiteral("✅ second"));
        QCOMPARE(text->text(), QStringLiteral("✅ second"));
        generator().setStep(4); // a step without a text changes nothing shown
        QCOMPARE(text->text(), QStringLiteral("✅ second"));

        // The completion registered before stays; the creating callback is gone.
        generator().setCreating(true);
        // Calls the completion by hand. The counter shows that it is the function registered
        // above, and the route stays because that function does not navigate.
        generator().completionCallback()();
        QCOMPARE(completions, 1);
        QCOMPARE(navigator()->currentRoute(), Routes::creatingProject);
    }

    // Follows a creation from the review button to the home page with the fake tools. The routes,
    // the project on disk, the opened IDE and the final reset are checked in the order in which
    // they happen.
    void createRunsThroughCreatingAndSuccessToHome()
    {
        install({QStringLiteral("code")});
        fillValidConfig();
        config().ideOption = IDEOption::vscode;
        openReviewAndWaitForDetection();
        // Attached after the review step has opened, so the recorded list starts with the creating
        // screen.
        QSignalSpy routes(navigator(), &Navigator::routeChanged);
        // Timed from the change itself: polling would notice it late on a busy machine.
        QElapsedTimer shown;
        connect(navigator(), &Navigator::routeChanged, this, [this, &shown] {
            // The validity test makes the timer start once, on the first arrival at the success
            // screen, so a later signal cannot shorten the measured time.
            if (navigator()->currentRoute() == Routes::projectSuccess && !shown.isValid())
                shown.start();
        });

        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::creatingProject);
        QCOMPARE(navigator()->history(), QStringList{Routes::creatingProject});
        auto *text = find<QLabel>(QStringLiteral("creation_progress_text"));
        // The first text comes from the running creation, so this waits until the work has really
        // begun.
        QTRY_VERIFY(!text->text().isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRoute(), Routes::projectSuccess, 20000);
        QVERIFY(shown.isValid());
        QCOMPARE(navigator()->history(), QStringList{Routes::projectSuccess});
        QCOMPARE(find<AppText>(QStringLiteral("success_title"))->fullText(),
                 QStringLiteral("🎉 Project Created Successfully!"));
        QCOMPARE(find<AppText>(QStringLiteral("success_project_name"))->fullText(), QStringLiteral("my_app"));
        QCOMPARE(find<AppText>(QStringLiteral("success_project_path"))->fullText(), projects());
        QCOMPARE(find<AppText>(QStringLiteral("success_returning_text"))->fullText(),
                 QStringLiteral("Returning to home..."));
        QVERIFY(!find(QStringLiteral("creation_problems_panel")));
        QVERIFY(!find(QStringLiteral("success_home_button")));
        QVERIFY(QFile::exists(projects() + QStringLiteral("/my_app/pubspec.yaml")));
        // The chosen IDE was opened on the new project.
        QVERIFY2(callLog().contains(QStringLiteral("code\t")), qPrintable(callLog()));

        // The return is due after 400 ms. Six seconds leave room for a slow machine without
        // accepting a screen that stays.
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRoute(), Routes::home, 6000);
        // At least 350 ms must have passed: the 400 ms wait less 50 ms of slack for timers that
        // fire slightly early.
        QVERIFY2(shown.elapsed() >= kReturnHome.count() - 50, qPrintable(QString::number(shown.elapsed())));
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        // Returning home clears the configuration, so the next project starts from nothing. The
        // IDE option goes back to autoDetect along with it.
        QVERIFY(config().projectName.isEmpty());
        QVERIFY(config().projectPath.isEmpty());
        QVERIFY(config().platforms.isEmpty());
        QCOMPARE(config().ideOption, IDEOption::autoDetect);

        // The list of routes also shows that no page was opened in between or twice, which looking
        // at the current route alone could miss.
        QStringList visited;
        for (const auto &arguments : std::as_const(routes))
            visited << arguments.at(0).toString();
        QCOMPARE(visited, QStringList({Routes::creatingProject, Routes::projectSuccess, Routes::home}));
    }

    void failedCreationOffersAWayOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("back to review") << "back_to_review_button";
        QTest::newRow("home") << "creation_home_button";
    }

    // Both rows run into the same failure and part at the click: going home clears the
    // configuration, while going back keeps it and allows a second try.
    void failedCreationOffersAWayOut()
    {
        QFETCH(QString, way);
        fillValidConfig();
        config().ideOption = IDEOption::none;
        // The value names the tool and its command, so `flutter create` fails while the calls
        // before it still work. The fake then prints "failing as asked", which is looked for in
        // the error below.
        qputenv("VANTELO_FAKE_FAIL", "flutter:create");
        openReviewAndWaitForDetection();

        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::creatingProject);
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("creation_failure")), 20000);
        QVERIFY(!generator().isCreating());
        // A failure is shown on the creating screen itself and does not open another page.
        QCOMPARE(navigator()->history(), QStringList{Routes::creatingProject});
        // The last text step 2 reported before `flutter create` failed stays.
        const QString last = find<QLabel>(QStringLiteral("creation_progress_text"))->text();
        QVERIFY2(last.startsWith(QStringLiteral("Creating Flutter project")), qPrintable(last));
        const QString error = find<AppText>(QStringLiteral("creation_failure_text"))->fullText();
        QVERIFY2(error.startsWith(QStringLiteral("Project creation failed: ")), qPrintable(error));
        // The tool's own output has to reach the user, not just the fact that it failed.
        QVERIFY2(error.contains(QStringLiteral("failing as asked")), qPrintable(error));
        QVERIFY(!find(QStringLiteral("creating_spinner")));
        QVERIFY(find(QStringLiteral("creating_failure_icon")));
        QVERIFY(!find(QStringLiteral("creating_hint_text")));

        click(way);
        if (way == QLatin1String("creation_home_button")) {
            QCOMPARE(navigator()->history(), QStringList{Routes::home});
            QVERIFY(config().projectName.isEmpty());
            return;
        }
        QCOMPARE(navigator()->history(), QStringList{Routes::step6});
        QCOMPARE(config().projectName, QStringLiteral("my_app"));
        QCOMPARE(config().ideOption, IDEOption::none);
        QTRY_VERIFY(tile(IDEOption::none) && tile(IDEOption::none)->isSelected());

        // The review step registered itself again: a second try goes through.
        qunsetenv("VANTELO_FAKE_FAIL");
        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::creatingProject);
        // The failure from the first attempt must not appear on the newly opened screen.
        QVERIFY(!find(QStringLiteral("creation_failure")));
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRoute(), Routes::projectSuccess, 20000);
        QCOMPARE(find<AppText>(QStringLiteral("success_project_name"))->fullText(), QStringLiteral("my_app"));
        // The return home is timed by the review step; let it land here.
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->currentRoute(), Routes::home, 6000);
    }

    // Cancels while a tool hangs and refuses to stop when asked politely, which is the hardest
    // case for the clean-up. Afterwards the processes and the half-made project have to be gone,
    // while the configuration remains.
    void cancelReturnsToReviewWithTheConfigurationKept()
    {
        fillValidConfig();
        config().ideOption = IDEOption::none;
        const QString pids = m_dir->filePath(QStringLiteral("pids"));
        // The hang is placed at the pub command, after `flutter create` has written its files, so
        // there is a project folder to remove. With IGNORE_TERM the fake does not give way to a
        // terminate signal, so cancelling needs something stronger.
        qputenv("VANTELO_FAKE_HANG", "flutter:pub");
        qputenv("VANTELO_FAKE_IGNORE_TERM", "1");
        qputenv("VANTELO_FAKE_PIDS", QFile::encodeName(pids));
        openReviewAndWaitForDetection();

        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::creatingProject);
        auto *cancel = find<CustomButton>(QStringLiteral("cancel_creation_button"));
        QVERIFY(cancel && cancel->isActive());
        // Recorded ids show that the fake has reached its hang. Cancelling before that would test
        // an earlier moment of the creation.
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 20000);
        // Proves that the project was there before the cancel, so its absence later on is the work
        // of the clean-up.
        QVERIFY(QFile::exists(projects() + QStringLiteral("/my_app/pubspec.yaml")));

        QElapsedTimer sincePress;
        sincePress.start();
        click(cancel);
        // Stopping: a second press has nothing left to do.
        QVERIFY(!cancel->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(navigator()->history(), QStringList{Routes::step6}, 5000);
        // The wait above allows 5 seconds but the limit is 3, so a slow cancel is reported here
        // with its real duration.
        QVERIFY2(sincePress.elapsed() < 3000, qPrintable(QString::number(sincePress.elapsed())));
        QVERIFY(!generator().isCreating());
        QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/my_app")));
        // The processes may need a moment longer to disappear than the screen does, hence the
        // wait.
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        QCOMPARE(config().projectName, QStringLiteral("my_app"));
        QCOMPARE(config().ideOption, IDEOption::none);
        QTRY_VERIFY(tile(IDEOption::none) && tile(IDEOption::none)->isSelected());
    }

    // ---- a creation that ended with problems ------------------------------------------

    void successScreenShowsTheReport_data()
    {
        // panel tells whether the problems box is expected. It is true for a failed step and also
        // for analyzer issues alone, and the test derives the home button and the returning text
        // from it.
        QTest::addColumn<CreationReport>("report");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("analysis"); // the verdict line, empty for none

        QTest::newRow("clean creation") << CreationReport{} << false << QString();
        QTest::newRow("failed pub get") << CreationReport{{failedPubGet()}, std::nullopt} << true << QString();
        // An analysis with zero issues differs from no analysis: the verdict line is shown, but
        // there is no panel and the app still returns home by itself.
        QTest::newRow("analyzer found nothing")
            << CreationReport{{}, AnalysisReport{0, {}}} << false << QStringLiteral("✅ flutter analyze: No issues found");
        QTest::newRow("analyzer found three issues")
            << CreationReport{{},
                              AnalysisReport{3,
                                             {QStringLiteral("info • Unused import • lib/main.dart:3:8 • unused_import"),
                                              QStringLiteral("warning • Dead code • lib/app.dart:9:5 • dead_code"),
                                              QStringLiteral("error • Undefined name 'x' • lib/app.dart:12:3")}}}
            << true << QStringLiteral("⚠️ flutter analyze: 3 issue(s) found");
        // The steps failed but the analysis is clean, so the good verdict has to appear inside the
        // problems panel.
        QTest::newRow("two failed steps, clean analysis")
            << CreationReport{{failedPubGet(), failedIcons()}, AnalysisReport{0, {}}} << true
            << QStringLiteral("✅ flutter analyze: No issues found");
    }

    void successScreenShowsTheReport()
    {
        QFETCH(CreationReport, report);
        QFETCH(bool, panel);
        QFETCH(QString, analysis);
        fillValidConfig();
        // Set before the route is opened, because the screen is built from the report that is
        // there at that moment.
        generator()._setReport(report);
        open(Routes::projectSuccess);

        // What was on the card before stays.
        QCOMPARE(find<AppText>(QStringLiteral("success_title"))->fullText(),
                 QStringLiteral("🎉 Project Created Successfully!"));
        QCOMPARE(find<AppText>(QStringLiteral("success_project_name"))->fullText(), QStringLiteral("my_app"));
        QCOMPARE(find<AppText>(QStringLiteral("success_project_path"))->fullText(), projects());

        QWidget *problems = find(QStringLiteral("creation_problems_panel"));
        QCOMPARE(problems != nullptr, panel);
        // After problems the user leaves by hand; otherwise the app says it returns.
        QCOMPARE(find(QStringLiteral("success_home_button")) != nullptr, panel);
        QCOMPARE(find(QStringLiteral("success_returning_text")) != nullptr, !panel);
        if (problems) {
            QCOMPARE(problems->findChild<AppText *>(QStringLiteral("creation_problems_heading"))->fullText(),
                     QStringLiteral("⚠️ Created with problems"));
            const auto entries = problems->findChildren<QWidget *>(QStringLiteral("creation_problem"));
            // May be zero: in the row with three analyzer issues the panel is present without a
            // single failed step.
            QCOMPARE(entries.size(), report.problems.size());
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const CreationProblem &expected = report.problems.at(i);
                QCOMPARE(entries[i]->findChild<AppText *>(QStringLiteral("creation_problem_step"))->fullText(),
                         expected.step);
                const QString output = entries[i]->findChild<QLabel *>(QStringLiteral("creation_problem_output"))->text();
                // The output is shown as one text with line breaks, so splitting it must give back
                // the lines of the report in order.
                QCOMPARE(output.split(QLatin1Char('\n')), expected.outputTail);
                QCOMPARE(entries[i]->findChild<AppText *>(QStringLiteral("creation_problem_hint"))->fullText(),
                         QStringLiteral("Run again in the project folder:"));
                QCOMPARE(entries[i]->findChild<QLabel *>(QStringLiteral("creation_problem_command"))->text(),
                         expected.command);
                // Each copy control copies its own command.
                auto *copy = entries[i]->findChild<QAbstractButton *>(QStringLiteral("creation_problem_copy_button"));
                QVERIFY(copy);
                QTest::mouseClick(copy, Qt::LeftButton);
                QCOMPARE(QGuiApplication::clipboard()->text(), expected.command);
            }
        }

        QWidget *result = find(QStringLiteral("analysis_result"));
        QCOMPARE(result != nullptr, !analysis.isEmpty());
        // Rows without an analysis end here. Past this point report.analysis holds a value, since
        // the rows with a verdict line all carry one.
        if (!result)
            return;
        // The verdict sits with the problems when there are any.
        QCOMPARE(problems && problems->isAncestorOf(result), panel);
        QCOMPARE(result->findChild<AppText *>(QStringLiteral("analysis_result_text"))->fullText(), analysis);
        auto *lines = result->findChild<QLabel *>(QStringLiteral("analysis_lines"));
        // The box with the first lines appears from one issue upwards. With none there is just the
        // verdict.
        QCOMPARE(lines != nullptr, report.analysis->issueCount > 0);
        if (lines)
            QCOMPARE(lines->text().split(QLatin1Char('\n')), report.analysis->firstLines);
    }

    // Opens the success screen three times: clean, with one problem, and with more than fits. The
    // card grows with its content first and scrolls once the window sets the limit.
    void successCardGrowsAndScrollsInside()
    {
        fillValidConfig();
        CreationReport report;
        report.problems.append(failedPubGet());
        open(Routes::projectSuccess);
        auto *card = find(QStringLiteral("success_card"));
        auto *scroll = find<QScrollArea>(QStringLiteral("success_scroll"));
        QVERIFY(card && scroll);
        // A clean card is as tall as its content, with nothing to scroll.
        QTRY_COMPARE(card->height(), card->sizeHint().height());
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        const int cleanHeight = card->height();

        generator()._setReport(report);
        open(Routes::projectSuccess);
        // Opening the route again builds a new page, so the card is looked up anew and the earlier
        // pointer is not used any more.
        card = find(QStringLiteral("success_card"));
        QTRY_COMPARE(card->height(), card->sizeHint().height());
        QVERIFY2(card->height() > cleanHeight, qPrintable(QString::number(card->height())));
        QCOMPARE(find<QScrollArea>(QStringLiteral("success_scroll"))->verticalScrollBar()->maximum(), 0);

        // Far more than the window holds, and a line wider than the card.
        CreationProblem noisy = failedPubGet();
        // Each problem ends up with 14 lines, two from failedPubGet() and twelve long ones. Six
        // copies make 84 lines of output.
        for (int line = 0; line < 12; ++line)
            noisy.outputTail.append(QStringLiteral("line %1 ").arg(line) + QString(300, QLatin1Char('x')));
        report.problems = QList<CreationProblem>(6, noisy);
        generator()._setReport(report);
        open(Routes::projectSuccess);
        card = find(QStringLiteral("success_card"));
        scroll = find<QScrollArea>(QStringLiteral("success_scroll"));
        QWidget *window = card->window();
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The card's rectangle is translated into window coordinates, since its own position is
        // relative to its parent widget.
        const QRect onWindow(card->mapTo(window, QPoint(0, 0)), card->size());
        QVERIFY2(window->rect().contains(onWindow), qPrintable(QStringLiteral("card %1,%2 %3x%4")
                                                                   .arg(onWindow.x())
                                                                   .arg(onWindow.y())
                                                                   .arg(onWindow.width())
                                                                   .arg(onWindow.height())));
        // Long lines must not widen the card: it keeps the width it asks for.
        QCOMPARE(card->width(), card->sizeHint().width());
        // The wide output scrolls sideways inside its box instead of widening the content.
        QVERIFY(find(QStringLiteral("creation_problem_output"))->width()
                > find(QStringLiteral("creation_problem_output"))->parentWidget()->width());
        // Equal widths mean that the content as a whole needs no sideways scrolling. That is left
        // to the output boxes.
        QCOMPARE(find(QStringLiteral("success_content"))->width(), scroll->viewport()->width());

        // The way home is reachable by scrolling.
        QWidget *home = find(QStringLiteral("success_home_button"));
        // The button lies at some distance from the visible part, so it is scrolled into view
        // first and then has to fit completely inside the viewport.
        scroll->ensureWidgetVisible(home);
        const QRect shown(home->mapTo(scroll->viewport(), QPoint(0, 0)), home->size());
        QVERIFY(scroll->viewport()->rect().contains(shown));
    }

    void successCardFaceIsOneColour()
    {
        fillValidConfig();
        open(Routes::projectSuccess);
        QWidget *card = find(QStringLiteral("success_card"));
        QWidget *content = find(QStringLiteral("success_content"));
        QVERIFY(card && content);
        // Comparing pixels of the painted card shows a content widget that paints a background of
        // its own, which sizes and properties would not reveal.
        const QImage face = card->grab().toImage();
        // Above the content, within the card's rounded edge, and within the content's
        // own top margin, left of the badge: both are the card's face.
        const int contentTop = content->mapTo(card, QPoint(0, 0)).y();
        // Keeps the first sample inside the strip above the content. With a top of 20, for
        // example, the pixels at heights 10 and 22 are compared.
        QVERIFY(contentTop > 2);
        const int x = card->width() / 4;
        QCOMPARE(face.pixelColor(x, contentTop / 2), face.pixelColor(x, contentTop + 2));
    }

    void problemsWaitForTheUserToGoHome()
    {
        fillValidConfig();
        config().ideOption = IDEOption::none;
        openReviewAndWaitForDetection();
        click(QStringLiteral("verify_analyze_checkbox"));
        QVERIFY(generator().verifyWithAnalyze());
        // Where the creation steps leave their report, then the completion the
        // review step registered.
        generator()._setReport(CreationReport{{failedPubGet()}, std::nullopt});
        // The callback belongs to the review step, which registered it on opening. Calling it
        // directly skips the tools, so the test is about what follows a creation.
        QVERIFY(generator().hasCompletionCallback());
        generator().completionCallback()();
        QCOMPARE(navigator()->history(), QStringList{Routes::projectSuccess});

        // Past the time a clean creation returns home, the problems are still shown.
        QTest::qWait(int(kReturnHome.count()) + 700);
        // 1100 ms have passed here, 400 ms for the shortened return plus 700 ms of margin. A
        // return that was wrongly scheduled would have happened by now.
        QCOMPARE(navigator()->history(), QStringList{Routes::projectSuccess});
        QVERIFY(find(QStringLiteral("creation_problems_panel")));
        QCOMPARE(config().projectName, QStringLiteral("my_app"));

        auto *home = find<CustomButton>(QStringLiteral("success_home_button"));
        QVERIFY(home);
        QCOMPARE(home->text(), QStringLiteral("Back to Home"));
        click(QStringLiteral("success_home_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::home});
        QVERIFY(config().projectName.isEmpty());
        QVERIFY(config().projectPath.isEmpty());
        // The box was ticked above, so this shows that going home clears the flag together with
        // the configuration.
        QVERIFY(!generator().verifyWithAnalyze());
    }

    // ---- preview ----------------------------------------------------------------------

    // "Preview" plans while the spinner turns, then shows the tree, a file's
    // content in the code viewer, the commands with their folders and the
    // versions; the project folder is not made and nothing that writes runs.
    void previewShowsWhatTheCreationWouldDo()
    {
        fillValidConfig();
        config().useFlavors = true;
        config().flavorNames = {QStringLiteral("dev"), QStringLiteral("prod")};
        openReviewAndWaitForDetection();
        click(QStringLiteral("preview_button"));

        auto *sheet = find<CreationPreviewSheet>(QStringLiteral("creation_preview_sheet"));
        QVERIFY(sheet);
        auto *pages = sheet->findChild<QStackedWidget *>(QStringLiteral("creation_preview_pages"));
        // The fake Flutter answers after a moment: the spinner shows meanwhile.
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(find(QStringLiteral("creation_preview_spinner")));
        QTRY_COMPARE(pages->currentIndex(), 2);
        QVERIFY(!QFileInfo::exists(projects() + QStringLiteral("/my_app")));
        // The tabs around the word make it match a whole argument in the log, so a path or name
        // that merely contains "create" does not count.
        QVERIFY2(!callLog().contains(QLatin1String("\tcreate\t")), qPrintable(callLog()));

        // A click on a file shows its content; an edited file shows the change.
        auto *tree = sheet->findChild<QTreeWidget *>(QStringLiteral("creation_preview_tree"));
        auto *viewer = sheet->findChild<CodeViewerWidget *>(QStringLiteral("creation_preview_viewer"));
        // Clicks a file by name wherever it sits in the tree. The name must be unique, and the
        // item is scrolled into view first because a click outside the visible area would not
        // reach it. The event goes to the viewport, which is where item views take mouse input.
        const auto clickFile = [&](const QString &name) {
            const QList<QTreeWidgetItem *> items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(items.size(), 1);
            tree->scrollToItem(items.first());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items.first()).center());
        };
        clickFile(QStringLiteral("pubspec.yaml"));
        // The viewer is compared with the content held in the sheet's plan, so the text shown is
        // the text that was planned.
        QCOMPARE(viewer->content(), QString::fromUtf8(*sheet->plan()->file(QStringLiteral("pubspec.yaml"))->content));
        QCOMPARE(viewer->extension(), QStringLiteral("yaml"));
        QVERIFY(viewer->content().contains(QLatin1String("flutter_lints:")));
        clickFile(QStringLiteral("build.gradle.kts"));
        // The flavor block comes from useFlavors being set above, and the note is shown because
        // this file is one that `flutter create` makes and the plan then changes.
        QVERIFY(viewer->content().contains(QLatin1String("productFlavors")));
        QVERIFY(find(QStringLiteral("creation_preview_file_note"))->isVisible());
        // Folders hold their files: main.dart sits under lib/.
        const QList<QTreeWidgetItem *> mains = tree->findItems(QStringLiteral("main.dart"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(mains.size(), 1);
        QCOMPARE(mains.first()->parent()->text(0), QStringLiteral("lib/"));
        // A chain of single folders is one row, so deep paths fit.
        QStringList stringFolders;
        // Two files share this name, one for each flavor, so clickFile() would not do here. The
        // result is sorted so that the check does not rest on the order of the tree.
        for (QTreeWidgetItem *item : tree->findItems(QStringLiteral("strings.xml"), Qt::MatchExactly | Qt::MatchRecursive))
            stringFolders << item->parent()->text(0);
        stringFolders.sort();
        QCOMPARE(stringFolders, QStringList({"dev/res/values/", "prod/res/values/"}));

        QStringList commands;
        auto *list = sheet->findChild<QListWidget *>(QStringLiteral("creation_preview_commands"));
        for (int i = 0; i < list->count(); ++i)
            commands << list->item(i)->text();
        // The parts follow from fillValidConfig(): com.example is the package name without its
        // last part, and mobile stands for android and ios. The second line of the entry names the
        // folder the command runs in.
        const QString create = QStringLiteral("$ flutter create my_app --org com.example --platforms=android,ios --no-pub\n    in ")
                               + projects();
        QVERIFY2(commands.contains(create), qPrintable(commands.join(QLatin1Char('\n'))));
        // The version query is listed along with the commands that write. The rest of its line is
        // left open, so just the beginning is compared.
        QVERIFY(std::any_of(commands.cbegin(), commands.cend(),
                            [](const QString &line) { return line.startsWith(QLatin1String("$ flutter --version")); }));
        QVERIFY(sheet->findChild<QListWidget *>(QStringLiteral("creation_preview_packages"))->count() > 0);

        QTest::keyClick(sheet, Qt::Key_Escape);
        // Closing may take a turn of the event loop, so the sheet's disappearance is waited for.
        QTRY_VERIFY(!find(QStringLiteral("creation_preview_sheet")));
    }

    // A plan that cannot be made says why; a sheet closed while planning stays closed.
    void previewSaysWhyItCannotBeMade()
    {
        fillValidConfig();
        // A folder with the project's name is already in place, which makes planning stop with an
        // error.
        QVERIFY(QDir().mkpath(projects() + QStringLiteral("/my_app")));
        openReviewAndWaitForDetection();
        click(QStringLiteral("preview_button"));
        auto *sheet = find<CreationPreviewSheet>(QStringLiteral("creation_preview_sheet"));
        QVERIFY(sheet);
        auto *pages = sheet->findChild<QStackedWidget *>(QStringLiteral("creation_preview_pages"));
        QTRY_COMPARE(pages->currentIndex(), 1);
        QVERIFY(find<AppText>(QStringLiteral("creation_preview_error"))->fullText().contains(QLatin1String("Project directory already exists")));
        sheet->dismiss();
        QTRY_VERIFY(!find(QStringLiteral("creation_preview_sheet")));

        // The obstacle is removed so that the second plan can run, and closing the sheet is then
        // the one thing that interrupts it.
        QVERIFY(QDir(projects() + QStringLiteral("/my_app")).removeRecursively());
        click(QStringLiteral("preview_button"));
        // QPointer turns null when the sheet is deleted, so the wait below can see the deletion
        // without touching a dangling pointer.
        QPointer<CreationPreviewSheet> closing = find<CreationPreviewSheet>(QStringLiteral("creation_preview_sheet"));
        QVERIFY(closing);
        // The spy keeps its count after the sheet is gone, so the last check can be made without
        // the sender.
        QSignalSpy finished(closing.data(), &CreationPreviewSheet::finished);
        closing->dismiss();
        QTRY_VERIFY(!closing);
        // The flutter script sleeps for 0.2 seconds, so 600 ms give the abandoned plan time to end
        // while the application is still running. A late answer that used the deleted sheet would
        // show itself here.
        QTest::qWait(600); // the plan finishes with nothing left to fill
        // A sheet dismissed during planning must not report a finished plan.
        QCOMPARE(finished.count(), 0);
    }
};

// The slots run in the order of their declaration, and init() and cleanup() run around every data
// row. The two rows of the failed creation therefore start from separate folders and windows.
QTEST_MAIN(TestWizardReview)
#include "tst_wizard_review.moc"
