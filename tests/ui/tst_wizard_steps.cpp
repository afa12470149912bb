/*
 * Drives the first two wizard screens in a real MyApp window, together with the step indicator,
 * navigation bar, header badge and exit dialog around them. Clicks and key strokes go to widgets
 * found by key, and the outcome is read from the widgets, from the navigator and from the shared
 * project configuration. Qt Test runs init() and cleanup() around every test and every data row,
 * so the registry, configuration and window start fresh. A function ending in _data fills the
 * table for the test of the same name. File dialogs are replaced by a scripted chooser, whose
 * answers must be queued before the click that asks for them.
 */
#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_navigation_buttons.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_indicator.h"
#include "app/core/widgets/create_project_flow_shared_widgets/platform_selection_widget.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step1_project_details/step1_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/file_chooser.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"
#include "support/ui_fixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vantelo;

// QObject has to stay the first base class, because moc requires it. Qt Test finds the tests by
// scanning the private slots, so the helpers stay outside that section or they would be run as
// tests themselves.
class TestWizardSteps : public QObject, public test::UiFixture
{
    Q_OBJECT

    std::shared_ptr<test::ScriptedChooser> m_chooser;

    // A reference to the live configuration held by the singleton service: tests plant values
    // through it before opening a screen and read through it what the screen stored.
    ProjectConfig &config() { return ProjectGeneratorService::instance()->config(); }

    // Looks up the field wrapper by key and hands out the line edit inside it. The result is null
    // when the field is not on screen or when its editor is another kind of widget.
    QLineEdit *editor(const QString &key)
    {
        auto *field = find<AppTextField>(key);
        return field ? qobject_cast<QLineEdit *>(field->editor()) : nullptr;
    }

private Q_SLOTS:
    // Runs once, ahead of all tests. Many checks read a widget straight after a click, with no
    // wait for a transition to finish.
    void initTestCase() { Animations::setEnabled(false); }

    // Everything the window may look up while it is built is put in place first: the service, a
    // reset configuration and the chooser. The window comes last for that reason.
    void init()
    {
        ServiceRegistry::instance().clear();
        // The service is a singleton that outlives clear(), so it is registered again here and
        // reset on its own. Without the reset, a name typed in one data row would still be stored
        // in the next.
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        ProjectGeneratorService::instance()->resetConfig();
        // A new chooser for each run keeps counts such as calls.size() to one test. The pointer is
        // shared with FileChooser, so answers pushed here later reach the screens.
        m_chooser = std::make_shared<test::ScriptedChooser>();
        FileChooser::setInstance(m_chooser);
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
    }

    // Qt Test calls this after a failed test too. The window goes first, while the chooser and the
    // registered services that its widgets may use still exist.
    void cleanup()
    {
        m_app.reset();
        FileChooser::setInstance(nullptr);
        ServiceRegistry::instance().clear();
    }

    // ---- the frame ----------------------------------------------------------

    void stepIndicatorFollowsRouteName_data()
    {
        // Steps are counted from zero, so the marker "step2" stands for 1 and "step6" for 5.
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("step");
        QTest::newRow("step 1 is the root") << "/" << 0;
        QTest::newRow("platforms") << "/step2-platforms" << 1;
        QTest::newRow("flutter") << "/step3-flutter-version" << 2;
        QTest::newRow("review") << "/step6-review" << 5;
        // A name without a marker, or no name at all, falls back to step 0 instead of giving an
        // error value.
        QTest::newRow("no marker") << "/home" << 0;
        QTest::newRow("no route") << "" << 0;
        // Were case ignored, "/Step4" would give 3.
        QTest::newRow("markers are case-sensitive") << "/Step4" << 0;
        QTest::newRow("step1 wins over later markers") << "/step1/step5" << 0;
        // Only the exact name "/" counts as the root. This one merely begins with a slash, so its
        // marker decides and gives 4.
        QTest::newRow("root only as the whole name") << "//step5" << 4;
    }

    // The indicator works from the route text alone, so it is built here without a screen or a
    // navigator.
    void stepIndicatorFollowsRouteName()
    {
        QFETCH(QString, route);
        QFETCH(int, step);
        QCOMPARE(CreatorStepIndicator(route).currentStep(), step);
    }

    // The table above covers the mapping; this covers the wiring, that a screen hands its own
    // route name to the indicator.
    void stepIndicatorOnTheScreens()
    {
        open(Routes::step2);
        QCOMPARE(find<CreatorStepIndicator>(QStringLiteral("creator_step_indicator"))->currentStep(), 1);
    }

    void navigationBar_data()
    {
        // Only the two ends differ from the middle: step 0 has no way back, and step 5 relabels
        // the next button.
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("hasPrevious");
        QTest::addColumn<QString>("nextText");
        QTest::newRow("first") << 0 << false << "Next";
        QTest::newRow("middle") << 3 << true << "Next";
        QTest::newRow("last") << 5 << true << "Create Project";
    }

    void navigationBar()
    {
        QFETCH(int, step);
        QFETCH(bool, hasPrevious);
        QFETCH(QString, nextText);
        // The bar's callbacks hold these counters by reference. Declared before the bar, they are
        // destroyed after it and so outlive every call.
        int next = 0;
        int previous = 0;
        CreatorNavigationButtons bar(step, [&] { ++next; }, [&] { ++previous; });
        bar.show();
        auto *nextButton = bar.findChild<CustomButton *>(QStringLiteral("next_button"));
        auto *previousButton = bar.findChild<CustomButton *>(QStringLiteral("previous_button"));
        QCOMPARE(nextButton->text(), nextText);
        // On the first step the button is not created at all, as opposed to being shown disabled,
        // so the lookup gives null.
        QCOMPARE(previousButton != nullptr, hasPrevious);
        QTest::mouseClick(nextButton, Qt::LeftButton);
        QCOMPARE(next, 1);
        if (previousButton) {
            QVERIFY(previousButton->isEnabled());
            // Next takes twice the width of Previous. Widths are whole pixels, so one pixel of
            // rounding is accepted: 201 beside 100 passes, 202 beside 100 does not.
            QVERIFY(qAbs(nextButton->width() - 2 * previousButton->width()) <= 1);
            QTest::mouseClick(previousButton, Qt::LeftButton);
        }
        QCOMPARE(previous, hasPrevious ? 1 : 0);
        // Still 1 after the click on Previous, which shows that the two callbacks are not mixed
        // up.
        QCOMPARE(next, 1);
    }

    void headerShowsProjectBadgeOnlyWithAName()
    {
        open(Routes::step2);
        QVERIFY(!find(QStringLiteral("project_badge")));
        QVERIFY(find(QStringLiteral("developer_badge")));

        // The badge is decided while the header is built, so the name is set first and the screen
        // opened afterwards.
        config().projectName = QStringLiteral("my_app");
        open(Routes::step1);
        QVERIFY(find(QStringLiteral("project_badge")));
        QCOMPARE(find<AppText>(QStringLiteral("project_badge_name"))->fullText(), QStringLiteral("my_app"));

        // Built once: typing does not change it.
        QTest::keyClicks(editor(QStringLiteral("project_name_field")), QStringLiteral("x"));
        QCOMPARE(find<AppText>(QStringLiteral("project_badge_name"))->fullText(), QStringLiteral("my_app"));
    }

    void exitDialog_data()
    {
        // Of the four ways to close the dialog, just the exit button may leave the wizard; the
        // other three must count as staying.
        QTest::addColumn<QString>("choice"); // element key, "escape", or empty for a click beside the card
        QTest::addColumn<bool>("leaves");
        QTest::newRow("cancel") << "exit_dialog_cancel" << false;
        QTest::newRow("click outside") << "" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("exit") << "exit_dialog_exit" << true;
    }

    // A name and a platform are planted first so that both outcomes can be seen: leaving has to
    // wipe them, staying has to keep them.
    void exitDialog()
    {
        QFETCH(QString, choice);
        QFETCH(bool, leaves);
        config().projectName = QStringLiteral("kept_name");
        config().platforms = {PlatformType::web};
        open(Routes::step2);

        click(QStringLiteral("creator_back_button"));
        QWidget *dialog = find(QStringLiteral("exit_dialog"));
        QVERIFY(dialog);
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("exit_dialog_message"))
                    ->text()
                    .startsWith(QStringLiteral("Your current progress will be lost.")));
        // The dialog widget also covers the area around its card, so a point five pixels from its
        // corner counts as a click outside.
        if (choice.isEmpty())
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else if (choice == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            click(choice);

        // Polled, because closing may need a turn of the event loop. The dialog is looked up again
        // by key, since the earlier pointer may be dangling once it has closed.
        QTRY_VERIFY(!find(QStringLiteral("exit_dialog")));
        if (leaves) {
            // Home is the sole entry, so no back step leads into the abandoned wizard.
            QCOMPARE(navigator()->history(), QStringList{Routes::home});
            QVERIFY(config().projectName.isEmpty());
            QVERIFY(config().platforms.isEmpty());
        } else {
            QCOMPARE(navigator()->history(), QStringList{Routes::step2});
            QCOMPARE(config().projectName, QStringLiteral("kept_name"));
            QCOMPARE(config().platforms, QList<PlatformType>{PlatformType::web});
        }
    }

    // ---- step 1 ---------------------------------------------------------------

    void step1FieldsNormaliseAndValidate_data()
    {
        // "shown" and "stored" are separate columns because the two fields normalise in different
        // places: the project name is rewritten in the field itself, the package name only on its
        // way into the configuration. An empty "error" means that no message may appear.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("error");
        const QString name = QStringLiteral("project_name_field");
        const QString package = QStringLiteral("package_name_field");
        const QString badName = QStringLiteral("Invalid project name. Use lowercase letters, numbers, and underscores only");
        const QString badPackage = QStringLiteral("Invalid package name. Use format: com.company.appname");
        // Capitals are lowered and spaces become underscores, so "My Cool App" turns into
        // "my_cool_app" in the field and in the configuration.
        QTest::newRow("name in capitals with spaces") << name << "My Cool App" << "my_cool_app" << "my_cool_app" << "";
        QTest::newRow("name with a leading digit") << name << "1app" << "1app" << "1app" << badName;
        // A dash is not converted. The text stays as typed and is still stored; the message alone
        // marks it as invalid.
        QTest::newRow("name with a dash") << name << "my-app" << "my-app" << "my-app" << badName;
        QTest::newRow("package keeps capitals in the field")
            << package << "Com.Example.App" << "Com.Example.App" << "com.example.app" << "";
        // Unlike in the project name, a space is dropped here and not replaced: "com.my app" is
        // stored as "com.myapp".
        QTest::newRow("package loses spaces in the config")
            << package << "com.my app" << "com.my app" << "com.myapp" << "";
        QTest::newRow("package without a dot") << package << "com" << "com" << "com" << badPackage;
        // The message names the offending segment, here the last of the three.
        QTest::newRow("package with a keyword segment")
            << package << "com.acme.in" << "com.acme.in" << "com.acme.in"
            << "\"in\" is a Java or Kotlin keyword and cannot be part of the package name";
    }

    // Typing key by key makes the normalising run after each character, as it does for a user, and
    // not once on the finished text.
    void step1FieldsNormaliseAndValidate()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QFETCH(QString, error);
        open(Routes::step1);
        QLineEdit *line = editor(field);
        QVERIFY(line);
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), shown);
        // The key of the field also selects which configuration member to compare.
        QCOMPARE(field == QLatin1String("project_name_field") ? config().projectName : config().packageName, stored);
        QCOMPARE(find<AppTextField>(field)->errorText(), error);
    }

    void step1NameCaretGoesToTheEnd()
    {
        open(Routes::step1);
        QLineEdit *line = editor(QStringLiteral("project_name_field"));
        QTest::keyClicks(line, QStringLiteral("ab"));
        // Already normal text: the caret still jumps to the end.
        line->setCursorPosition(1);
        // An ordinary insert at position 1 would leave the caret at 2. The field moves it to the
        // end of "axb", which is 3.
        QTest::keyClicks(line, QStringLiteral("x"));
        QCOMPARE(line->text(), QStringLiteral("axb"));
        QCOMPARE(line->cursorPosition(), 3);
        // Normalised text likewise.
        line->setCursorPosition(1);
        // "Y" goes in at position 1 of "axb" and is lowered, giving "ayxb" with the caret at 4.
        QTest::keyClicks(line, QStringLiteral("Y"));
        QCOMPARE(line->text(), QStringLiteral("ayxb"));
        QCOMPARE(line->cursorPosition(), 4);
        // A selection left behind by the rewrite would be replaced by the next key typed.
        QVERIFY(!line->hasSelectedText());
    }

    // The stored values are what the user sees on coming back from a later step, so the screen has
    // to read them when it is built.
    void step1FieldsStartFromTheConfig()
    {
        config().projectName = QStringLiteral("stored_name");
        config().packageName = QStringLiteral("com.stored");
        config().projectPath = QStringLiteral("/tmp/projects");
        open(Routes::step1);
        QCOMPARE(editor(QStringLiteral("project_name_field"))->text(), QStringLiteral("stored_name"));
        QCOMPARE(editor(QStringLiteral("package_name_field"))->text(), QStringLiteral("com.stored"));
        QCOMPARE(find<AppText>(QStringLiteral("project_path_text"))->fullText(), QStringLiteral("/tmp/projects"));
    }

    void step1Next_data()
    {
        // The name and package go in through the fields and the path through the chooser, so a row
        // exercises the whole way from input to the Next button.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message"); // empty: moves on to step 2
        QTest::newRow("no name") << "" << "" << "/tmp" << "Project name is required";
        QTest::newRow("name starts with a digit")
            << "9lives" << "" << "/tmp"
            << "Invalid project name. Use lowercase letters, numbers, and underscores only";
        const QString reserved = QStringLiteral("Reserved project name. Flutter cannot create a project named after "
                                                "a Dart keyword or after collection, flutter, flutter_test or meta");
        // Reserved names are matched as whole words: "class" is refused, while "class_room"
        // further down passes.
        QTest::newRow("dart keyword") << "class" << "" << "/tmp" << reserved;
        QTest::newRow("flutter_test") << "flutter_test" << "" << "/tmp" << reserved;
        QTest::newRow("collection") << "collection" << "" << "/tmp" << reserved;
        QTest::newRow("test is allowed") << "test" << "" << "/tmp" << "";
        QTest::newRow("keyword inside a longer name") << "class_room" << "" << "/tmp" << "";
        QTest::newRow("no path") << "my_app" << "" << "" << "Project path is required";
        // The field reports "com" as invalid while it is typed, as the earlier table shows, yet
        // Next does not hold the step back for it.
        QTest::newRow("package is not checked here") << "my_app" << "com" << "/tmp" << "";
        QTest::newRow("complete") << "my_app" << "com.example.app" << "/tmp" << "";
    }

    void step1Next()
    {
        QFETCH(QString, name);
        QFETCH(QString, package);
        QFETCH(QString, path);
        QFETCH(QString, message);
        open(Routes::step1);
        if (!name.isEmpty())
            QTest::keyClicks(editor(QStringLiteral("project_name_field")), name);
        if (!package.isEmpty())
            QTest::keyClicks(editor(QStringLiteral("package_name_field")), package);
        // An empty path column is played as a cancelled dialog, which leaves the configured path
        // unset.
        m_chooser->answers.push_back(path.isEmpty() ? std::nullopt : std::optional<QString>(path));
        click(QStringLiteral("select_path_button"));

        click(QStringLiteral("next_button"));
        if (message.isEmpty()) {
            // Step 2 is the only entry, so moving on replaces step 1 and does not stack a screen
            // on top of it.
            QCOMPARE(navigator()->history(), QStringList{Routes::step2});
            QCOMPARE(config().projectName, name);
            QCOMPARE(config().projectPath, path);
            QVERIFY(Notifications::visible().isEmpty());
        } else {
            QCOMPARE(navigator()->currentRoute(), Routes::step1);
            QCOMPARE(test::lastNotification(), message);
        }
    }

    void step1PathChooser()
    {
        open(Routes::step1);
        auto *pathText = find<AppText>(QStringLiteral("project_path_text"));
        QCOMPARE(pathText->fullText(), QStringLiteral("No path selected"));

        m_chooser->answers.push_back(QStringLiteral("/home/ada/projects"));
        click(QStringLiteral("select_path_button"));
        QTRY_COMPARE(pathText->fullText(), QStringLiteral("/home/ada/projects"));
        QCOMPARE(config().projectPath, QStringLiteral("/home/ada/projects"));

        m_chooser->answers.push_back(std::nullopt); // cancelled: nothing changes
        click(QStringLiteral("select_path_button"));
        // One call for each click so far, the cancelled one included, and the chooser was asked
        // for a folder, not a file.
        QCOMPARE(m_chooser->calls.size(), 2);
        QCOMPARE(m_chooser->calls.last().kind, QStringLiteral("directory"));
        QCOMPARE(config().projectPath, QStringLiteral("/home/ada/projects"));
        QCOMPARE(pathText->fullText(), QStringLiteral("/home/ada/projects"));
        // Cancelling is a normal outcome, so it must not be reported as a failure.
        QVERIFY(Notifications::visible().isEmpty());
    }

    // Takes one logo through its states in order: none after a cancelled dialog, chosen, changed
    // to a broken file, removed, and refused. Each stage builds on the one before.
    void step1LogoChooseChangeRemove()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("logo.png"));
        // The pixels of a new QImage are uninitialised, so it is filled before saving. The file
        // has to decode, or the preview would show the broken-image state already at the first
        // choice.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(good));
        const QString broken = dir.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an image");
        // Closing writes the buffered bytes to disk before the screen opens the file.
        file.close();

        open(Routes::step1);
        m_chooser->answers.push_back(std::nullopt);
        click(QStringLiteral("logo_upload_button"));
        QCOMPARE(m_chooser->calls.size(), 1);
        QCOMPARE(m_chooser->calls.first().kind, QStringLiteral("file"));
        QCOMPARE(m_chooser->calls.first().title, QStringLiteral("Select App Logo"));
        QVERIFY(m_chooser->calls.first().filter.startsWith(QStringLiteral("Images (")));
        QVERIFY(config().appLogoPath.isEmpty());

        m_chooser->answers.push_back(good);
        click(QStringLiteral("logo_upload_button"));
        QTRY_VERIFY(find(QStringLiteral("logo_image")));
        QCOMPARE(config().appLogoPath, good);
        // Once a logo is set, the upload button gives way to the buttons that change and remove
        // it.
        QVERIFY(!find(QStringLiteral("logo_upload_button")));
        QCOMPARE(find<AppText>(QStringLiteral("logo_file_name"))->fullText(), good); // no backslash: whole path

        // An undecodable file is still the chosen logo.
        m_chooser->answers.push_back(broken);
        click(QStringLiteral("change_logo_button"));
        QTRY_VERIFY(find(QStringLiteral("logo_broken_image")));
        QCOMPARE(config().appLogoPath, broken);

        click(QStringLiteral("remove_logo_button"));
        QTRY_VERIFY(find(QStringLiteral("logo_upload_button")));
        QVERIFY(!find(QStringLiteral("logo_preview")));
        QVERIFY(config().appLogoPath.isEmpty());

        // A FIFO is refused at once; reading it for the preview would hang the window.
        const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
        // The name ends in .png, so the refusal has to come from the kind of file and not from its
        // extension. mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        m_chooser->answers.push_back(fifo);
        click(QStringLiteral("logo_upload_button"));
        QTRY_VERIFY(test::lastNotification().contains(QStringLiteral("not a regular file")));
        QVERIFY(config().appLogoPath.isEmpty());
        QVERIFY(find(QStringLiteral("logo_upload_button")));
    }

    void step1ChooserFailuresAreReported()
    {
        // Planted values make it visible that a failing dialog leaves the earlier choice alone.
        config().appLogoPath = QStringLiteral("/kept/logo.png");
        config().projectPath = QStringLiteral("/kept");
        open(Routes::step1);
        // The failure stays set for the rest of the test, so the logo dialog and the folder dialog
        // both run into it.
        m_chooser->failure = QStringLiteral("no file dialog");
        click(QStringLiteral("change_logo_button"));
        QTRY_COMPARE(test::lastNotification(), QStringLiteral("Failed to select logo: Exception: no file dialog"));
        QCOMPARE(config().appLogoPath, QStringLiteral("/kept/logo.png"));
        QVERIFY(find(QStringLiteral("logo_preview")));

        click(QStringLiteral("select_path_button"));
        QTRY_COMPARE(test::lastNotification(), QStringLiteral("Failed to update path: Exception: no file dialog"));
        QCOMPARE(config().projectPath, QStringLiteral("/kept"));
    }

    void logoFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\Users\\ada\\logo.png" << "logo.png";
        QTest::newRow("forward slashes") << "/home/ada/logo.png" << "/home/ada/logo.png";
        // Only backslashes separate here, and the text after the last one is the name. Nothing
        // follows it in this path, so the name is empty.
        QTest::newRow("trailing backslash") << "C:\\logos\\" << "";
    }

    void logoFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(Step1Controller::logoFileName(path), name);
    }

    // ---- step 2 ---------------------------------------------------------------

    void step2TogglesAndRequiresAPlatform()
    {
        open(Routes::step2);
        // The boxes mirror the configuration, which init() has reset, so none starts out selected.
        for (const char *key : {"mobile_checkbox", "desktop_checkbox", "web_checkbox"})
            QVERIFY(!find<PlatformCheckboxTile>(QLatin1String(key))->isSelected());
        QCOMPARE(find<PlatformCheckboxTile>(QStringLiteral("desktop_checkbox"))->title(),
                 QStringLiteral("Desktop (Windows, macOS, Linux)"));

        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->currentRoute(), Routes::step2);
        QCOMPARE(test::lastNotification(), QStringLiteral("Select at least one platform"));

        click(QStringLiteral("mobile_checkbox"));
        QTRY_VERIFY(find<PlatformCheckboxTile>(QStringLiteral("mobile_checkbox"))->isSelected());
        QCOMPARE(config().platforms, QList<PlatformType>{PlatformType::mobile});
        // A second click takes the platform out again, which leaves an empty list.
        click(QStringLiteral("mobile_checkbox"));
        QTRY_VERIFY(!find<PlatformCheckboxTile>(QStringLiteral("mobile_checkbox"))->isSelected());
        QVERIFY(config().platforms.isEmpty());

        click(QStringLiteral("web_checkbox"));
        click(QStringLiteral("desktop_checkbox"));
        // The list keeps the order of the clicks: web was chosen first.
        QCOMPARE(config().platforms, QList<PlatformType>({PlatformType::web, PlatformType::desktop}));
        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step3});
    }

    void step2PreviousKeepsTheSelection()
    {
        open(Routes::step2);
        click(QStringLiteral("previous_button")); // no check on the way back
        QCOMPARE(navigator()->history(), QStringList{Routes::step1});

        // Previous has now been tried with nothing selected; this second round shows that a
        // selection survives leaving the step and returning to it.
        open(Routes::step2);
        click(QStringLiteral("desktop_checkbox"));
        click(QStringLiteral("previous_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step1});
        open(Routes::step2);
        QVERIFY(find<PlatformCheckboxTile>(QStringLiteral("desktop_checkbox"))->isSelected());
        QVERIFY(!find<PlatformCheckboxTile>(QStringLiteral("mobile_checkbox"))->isSelected());
    }
};

// Generates main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestWizardSteps)
#include "tst_wizard_steps.moc"
