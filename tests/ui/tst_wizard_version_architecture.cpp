/*
 * Tests the Flutter version step and the architecture step with a local HTTP server, fake
 * command-line tools and a temporary cache folder in place of the real ones. m_answer selects the
 * server's reply and has to be set before step 3 opens or Retry is clicked. From the reply, a
 * saved copy or the SDKs found on the computer, the step builds version cards that the helpers
 * read back as plain lists. Choices of both steps end in the shared project configuration, which
 * the tests compare. Environment variables apply to the whole process, so init() and cleanup()
 * renew or restore them around every test.
 */
#include "app/core/registry/service_registry.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/ui_delays.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/providers/catalogue_cache.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step3_flutter_version/fvm_terminal.h"
#include "app/modules/create_project_flow/step3_flutter_version/step3_controller.h"
#include "app/modules/create_project_flow/step3_flutter_version/step3_view.h"
#include "app/modules/create_project_flow/step4_architecture/flavor_instructions.h"
#include "app/modules/create_project_flow/step4_architecture/step4_controller.h"
#include "app/modules/create_project_flow/step4_architecture/step4_widgets.h"
#include "app/routes/app_routes.h"
#include "app/shell/animations.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"
#include "app/shell/notifications.h"
#include "support/test_server.h"
#include "support/ui_fixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

// What the catalogue server answers.
enum class Answer { catalogue, catalogueMarkedByVersion, notJson, wrongShape, slow };

// Two stable releases around a beta; the current stable one is named by its
// hash, as the real catalogue does. 3.24.0 came out late in the UTC day.
std::string catalogue(const QString &currentStable)
{
    // The caller fills %1 with a hash or with a version number. Of the five entries, three carry
    // the exact channel "stable"; the beta and the "Stable" of 3.19.9 are there to be filtered
    // out. A release at 23:30 UTC falls on the next day in zones to the east, which would expose a
    // date formatted in local time.
    return QStringLiteral(R"({"base_url":"https://storage.example/releases",
"current_release":{"beta":"hbeta","dev":"hbeta","stable":"%1"},
"releases":[
 {"hash":"h324","channel":"stable","version":"3.24.0","dart_sdk_version":"3.5.0","dart_sdk_arch":"x64",
  "release_date":"2024-08-06T23:30:00.000000Z","archive":"stable/linux/a.tar.xz","sha256":"aa"},
 {"hash":"hbeta","channel":"beta","version":"3.25.0-0.1.pre","dart_sdk_version":"3.6.0","dart_sdk_arch":"x64",
  "release_date":"2024-08-01T10:00:00.000000Z","archive":"beta/linux/b.tar.xz","sha256":"bb"},
 {"hash":"h322","channel":"stable","version":"3.22.2","dart_sdk_version":"3.4.3","dart_sdk_arch":"x64",
  "release_date":"2024-06-06T00:10:00.000000Z","archive":"stable/linux/c.tar.xz","sha256":"cc"},
 {"hash":"h319","channel":"Stable","version":"3.19.9","dart_sdk_version":"3.3.9","dart_sdk_arch":"x64",
  "release_date":"2024-03-01T00:00:00.000000Z","archive":"stable/linux/d.tar.xz","sha256":"dd"},
 {"hash":"h316","channel":"stable","version":"3.16.9","dart_sdk_version":"3.2.6","dart_sdk_arch":"x64",
  "release_date":"2024-01-25T00:00:00.000000Z","archive":"stable/linux/e.tar.xz","sha256":"ee"}
]})")
        .arg(currentStable)
        .toStdString();
}

// A fake terminal that records how it was started.
void writeFakeTool(const QString &dir, const QString &name, const QString &log)
{
    // The script writes its own name and then each argument on a line of its own, because the
    // shell's printf repeats its format for every argument. The log therefore tells which tool was
    // started and with what.
    QFile file(QDir(dir).filePath(name));
    // A failing QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$(basename \"$0\")\" \"$@\" > '%1'\n").arg(log).toUtf8());
    // Closed before it can be started: Linux refuses to run a file that is still open for writing.
    file.close();
    // The execute bit is what sets a usable tool apart from a plain file of the same name.
    QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

} // namespace

// Text, cards and messages are read through small helpers that return an empty value when the
// widget is absent or hidden, so a test can state "not shown" with an ordinary comparison. The
// server lives as long as the test object, while the window and the cache folder are replaced for
// each run.
class TestWizardVersionArchitecture : public QObject, public test::UiFixture
{
    Q_OBJECT

    test::TestServer m_server;
    // Written by the test and read by the server's handler threads, hence atomic.
    std::atomic<Answer> m_answer{Answer::catalogue};
    // The user's cache folder, fresh for each test.
    std::unique_ptr<QTemporaryDir> m_cache;
    // Captured when the test object is built, before any test changes the variable. Every altered
    // PATH starts from this value, so changes do not pile up, and cleanup() puts it back.
    QByteArray m_oldPath = qgetenv("PATH");

    // Puts the fake FVM first on PATH with these versions installed.
    void installWithFvm(const QByteArray &versions)
    {
        // The fakes come first and win the lookup; the rest of PATH stays, so ordinary tools
        // remain reachable. An entry such as "3.22.2=3.4.3" gives the Flutter version and then its
        // Dart version.
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        qputenv("VANTELO_FAKE_FVM_VERSIONS", versions);
    }

    // Neither `flutter` nor `fvm` can be found.
    void withoutFlutterOrFvm() { qputenv("PATH", QFile::encodeName(m_cache->path())); }

    // A saved catalogue holding only 3.22.2 and 3.16.9, from 12 Dec 2026 noon (UTC).
    void keepCopyFrom12December()
    {
        // Starts from the server's catalogue and drops its first entry, 3.24.0. The copy then
        // lists two stable releases where the server lists three, so a test can tell which of them
        // is on screen. The current release is set to h322, which is still present after the
        // removal.
        FlutterVersion copy = FlutterVersion::fromJsonText(QByteArray::fromStdString(catalogue(QStringLiteral("h322"))));
        copy.releases.removeFirst();
        // Folder and file name are the ones the application uses itself, and the folder depends on
        // the cache variable set in init(), so this may only run after that.
        CatalogueCache(CatalogueCache::defaultFolder(), FlutterVersionProvider::hostCatalogueFile())
            .store(copy, QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC));
    }

    // The release cards marked as installed, in the order they are found. The card for the Flutter
    // on PATH is left out, as it stands for no listed release. The list has to be on screen when
    // this is called.
    QStringList installedCards()
    {
        QStringList versions;
        for (auto *card : find(QStringLiteral("flutter_version_dropdown"))->findChildren<FlutterVersionCard *>()) {
            // findChildren() also returns hidden cards, which the user does not see.
            if (card->isVisible() && card->isInstalled() && !card->isOnThisComputer())
                versions << card->release().version;
        }
        return versions;
    }

    // Empty when no notice is shown, so comparing with an empty string checks its absence.
    QString offlineNotice()
    {
        auto *text = find<AppText>(QStringLiteral("offline_notice_text"));
        return text ? text->fullText() : QString();
    }

    ProjectConfig &config() { return ProjectGeneratorService::instance()->config(); }

    // Opens step 3 and waits until the catalogue is shown.
    void openListedStep3()
    {
        open(Routes::step3);
        QTRY_VERIFY(find(QStringLiteral("flutter_versions_listed")));
    }

    // All visible release cards, installed or not, again without the card for the Flutter on PATH.
    QStringList cardVersions()
    {
        QStringList versions;
        for (auto *card : find(QStringLiteral("flutter_version_dropdown"))->findChildren<FlutterVersionCard *>()) {
            if (card->isVisible() && !card->isOnThisComputer())
                versions << card->release().version;
        }
        return versions;
    }

    // The PATH card is included here and reported as "path". A list, and not a single value, lets
    // a test notice two cards selected at once.
    QStringList selectedCards()
    {
        QStringList versions;
        for (auto *card : find(QStringLiteral("flutter_version_dropdown"))->findChildren<FlutterVersionCard *>()) {
            if (card->isVisible() && card->isSelected())
                versions << (card->isOnThisComputer() ? QStringLiteral("path") : card->release().version);
        }
        return versions;
    }

    // Null while the field is missing, as on the failure page.
    QLineEdit *customField()
    {
        auto *field = find<AppTextField>(QStringLiteral("custom_version_field"));
        return field ? qobject_cast<QLineEdit *>(field->editor()) : nullptr;
    }

    // The row is absent while there is nothing to report, which gives an empty text here.
    QString customMessage()
    {
        QWidget *row = find(QStringLiteral("custom_version_message"));
        return row ? row->findChild<AppText *>(QStringLiteral("custom_version_message_text"))->fullText() : QString();
    }

    // Asked for anew each time and not kept in a member: the controller goes with its screen, and
    // a stored shared pointer would keep it alive beyond that.
    std::shared_ptr<Step3Controller> step3() { return ServiceRegistry::instance().find<Step3Controller>(); }

    // Flavor names take one line each, so this field has a multi-line editor. Call it again after
    // the flavor switch was used, because the section is then rebuilt with a new editor.
    QPlainTextEdit *flavorField()
    {
        auto *field = find<AppTextField>(QStringLiteral("flavor_names_field"));
        return field ? qobject_cast<QPlainTextEdit *>(field->editor()) : nullptr;
    }

    // The message under the names field; empty while it is hidden.
    QString flavorError()
    {
        auto *label = find<QLabel>(QStringLiteral("flavor_names_error"));
        return label ? label->text() : QString();
    }

private Q_SLOTS:
    // The route is registered once for all tests. Its handler reads m_answer on each request, so a
    // test can change the server's behaviour between the first fetch and a Retry.
    void initTestCase()
    {
        Animations::setEnabled(false);
        UiDelays delays;
        // The copy button test near the end measures against this one second; changing it means
        // changing the limit there.
        delays.copyFeedback = 1000ms;
        UiDelays::setForTests(delays);
        // The application asks for the catalogue of the system it runs on, so the path is built
        // from the same file name.
        m_server.routes().Get("/flutter_infra_release/releases/" + FlutterVersionProvider::hostCatalogueFile().toStdString(),
                              [this](const httplib::Request &, httplib::Response &response) {
                                  switch (m_answer.load()) {
                                  case Answer::catalogue:
                                      return response.set_content(catalogue(QStringLiteral("h324")), "application/json");
                                  case Answer::catalogueMarkedByVersion:
                                      return response.set_content(catalogue(QStringLiteral("3.22.2")), "application/json");
                                  case Answer::notJson:
                                      // Stands for a gateway's error page: the status is an error
                                      // and the body is no JSON either.
                                      response.status = 502;
                                      return response.set_content("<html>Bad Gateway</html>", "text/html");
                                  case Answer::wrongShape:
                                      // This parses as JSON, but a list stands where the catalogue
                                      // is an object, so the failure comes from the shape and not
                                      // from the syntax.
                                      return response.set_content(R"([{"releases":"none"}])", "application/json");
                                  case Answer::slow:
                                      // Longer than the 300 ms timeout used in the failure test,
                                      // and shorter than the 1100 ms that
                                      // step3ScreenLeftDuringTheFetch waits. Both tests depend on
                                      // this value lying between the two.
                                      std::this_thread::sleep_for(std::chrono::milliseconds(900));
                                      return response.set_content(catalogue(QStringLiteral("h324")), "application/json");
                                  }
                              });
        m_server.start();
        // The route binding makes the provider from the build settings, which follow this mirror variable.
        qputenv("FLUTTER_STORAGE_BASE_URL", m_server.url().toUtf8());
    }

    void init()
    {
        // Replacing the pointer deletes the previous folder. A catalogue saved by an earlier test
        // would otherwise turn an expected failure into an offline list.
        m_cache = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
        m_answer = Answer::catalogue;
        // The singleton service outlives the clear, so it is registered and reset again before the
        // window is built.
        ServiceRegistry::instance().clear();
        ServiceRegistry::instance().put(ProjectGeneratorService::instance());
        ProjectGeneratorService::instance()->resetConfig();
        m_app = std::make_unique<MyApp>();
        m_app->resize(1280, 800);
        m_app->show();
    }

    // Runs after failed tests as well. Without the locale reset, the Arabic row would leave Arabic
    // texts to the tests that follow; without the PATH reset, a later test would find the fakes or
    // no tools at all.
    void cleanup()
    {
        m_app.reset();
        ServiceRegistry::instance().clear();
        AppTranslations::instance().setLocale(QLocale(QLocale::English));
        qputenv("PATH", m_oldPath);
        qunsetenv("VANTELO_FAKE_FVM_VERSIONS");
    }

    // ---- step 3 ---------------------------------------------------------------

    void step3ListsStableReleasesAndMarksTheCurrentOne_data()
    {
        // Carried as an int and cast back in the test, so that the enum itself need not be known
        // to Qt's meta-type system. The two rows are the two ways the catalogue may name its
        // current release.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("recommended");
        QTest::newRow("named by hash") << int(Answer::catalogue) << "3.24.0";
        QTest::newRow("named by version") << int(Answer::catalogueMarkedByVersion) << "3.22.2";
    }

    void step3ListsStableReleasesAndMarksTheCurrentOne()
    {
        QFETCH(int, answer);
        QFETCH(QString, recommended);
        m_answer = Answer(answer);
        open(Routes::step3);
        // Checked with no wait in between: the loading state has to be there from the moment the
        // screen opens, before a reply can arrive.
        QVERIFY(find(QStringLiteral("flutter_versions_loading")));
        QTRY_VERIFY(find(QStringLiteral("flutter_versions_listed")));

        // Only the exact channel "stable", in catalogue order.
        QCOMPARE(cardVersions(), QStringList({"3.24.0", "3.22.2", "3.16.9"}));
        // Collects every marked card instead of looking only at the expected one, which proves
        // that exactly one is recommended.
        QStringList marked;
        for (auto *card : find(QStringLiteral("flutter_version_dropdown"))->findChildren<FlutterVersionCard *>()) {
            if (card->isRecommended())
                marked << card->release().version;
        }
        QCOMPARE(marked, QStringList{recommended});
        // The UTC date, whatever the local zone.
        QCOMPARE(find<FlutterVersionCard>(QStringLiteral("flutter_version_card_3.24.0"))->dateText(),
                 QStringLiteral("2024-08-06"));
        // A recommendation is not a choice: nothing is preselected and the user has to pick.
        QVERIFY(selectedCards().isEmpty());
        QVERIFY(find(QStringLiteral("flutter_version_dropdown"))->isEnabled());
    }

    void step3CardsSelectAndNextMovesOn()
    {
        openListedStep3();
        // Next without a choice says what is missing and stays on the step.
        click(QStringLiteral("next_button"));
        QCOMPARE(test::lastNotification(), QStringLiteral("Please select a Flutter version"));
        QCOMPARE(navigator()->currentRoute(), Routes::step3);

        click(QStringLiteral("flutter_version_card_3.22.2"));
        QCOMPARE(selectedCards(), QStringList{"3.22.2"});
        QCOMPARE(config().flutterVersion, QStringLiteral("3.22.2"));
        // The Dart version comes along from the chosen release; the second card has to replace
        // both values, not just the Flutter one.
        QCOMPARE(config().dartSdkVersion, QStringLiteral("3.4.3"));
        click(QStringLiteral("flutter_version_card_3.16.9"));
        QCOMPARE(selectedCards(), QStringList{"3.16.9"});
        QCOMPARE(config().dartSdkVersion, QStringLiteral("3.2.6"));

        // A typed version takes over; tapping a card clears the field again.
        QTest::keyClicks(customField(), QStringLiteral("3.0.0"));
        QVERIFY(selectedCards().isEmpty());
        // Any typed text switches the list off, and a disabled list takes no clicks. That is why
        // the next line goes to the controller directly.
        QVERIFY(!find(QStringLiteral("flutter_version_dropdown"))->isEnabled());
        step3()->updateFlutterVersion(QStringLiteral("3.24.0"), QStringLiteral("3.5.0"));
        QCOMPARE(customField()->text(), QString());
        QCOMPARE(selectedCards(), QStringList{"3.24.0"});
        QCOMPARE(config().flutterVersion, QStringLiteral("3.24.0"));

        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step4});
    }

    void step3CustomVersion_data()
    {
        // A rejected text shows up twice: "problem" is the exact reason the validator gives, "row"
        // the one general sentence shown under the field.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("dart");
        QTest::addColumn<QString>("problem"); // the validator's answer
        QTest::addColumn<QString>("row");     // the message row under the field
        const QString format = QStringLiteral("Invalid format. Use: 3.24.0, 3.19.6, etc.");
        const QString unrealistic = QStringLiteral("Version numbers seem unrealistic.");
        const QString invalid = QStringLiteral("Please enter a valid version");
        // The spaces are trimmed before the lookup, and as 3.22.2 is in the catalogue its Dart
        // version is filled in too.
        QTest::newRow("listed, with spaces") << "  3.22.2 " << "3.22.2" << "3.4.3" << "" << "";
        // A well-formed version outside the catalogue is accepted, but its Dart version is unknown
        // and stays empty.
        QTest::newRow("not listed") << "3.27.1" << "3.27.1" << "" << "" << "";
        QTest::newRow("beta suffix") << "3.27.0-beta.2" << "3.27.0-beta.2" << "" << "" << "";
        // The limits are inclusive: 10, 100 and 100 pass, while the rows below go one beyond each
        // of them in turn.
        QTest::newRow("upper limits") << "10.100.100" << "10.100.100" << "" << "" << "";
        QTest::newRow("two numbers") << "3.24" << "" << "" << format << invalid;
        QTest::newRow("suffix without hyphen") << "3.24.0beta" << "" << "" << format << invalid;
        QTest::newRow("major too high") << "11.0.0" << "" << "" << unrealistic << invalid;
        QTest::newRow("minor too high") << "3.101.0" << "" << "" << unrealistic << invalid;
        QTest::newRow("patch too high") << "3.24.101" << "" << "" << unrealistic << invalid;
        // Twenty nines exceed the largest unsigned 64-bit number, which is about 1.8 times ten to
        // the nineteenth. The text has the right form, so it is the conversion to a number that
        // fails, and this has to end in a message and not in a wrapped value.
        QTest::newRow("number beyond 64 bits")
            << "99999999999999999999.0.0" << "" << ""
            << "Validation error: FormatException: Version number out of range" << invalid;
    }

    void step3CustomVersion()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, dart);
        QFETCH(QString, problem);
        QFETCH(QString, row);
        openListedStep3();
        // Asked directly, because the screen never shows this detailed reason.
        QCOMPARE(step3()->validateFlutterVersion(typed), problem);

        // Typing passes through shorter texts that may be valid. "3.24.101" is an acceptable
        // "3.24.10" one key earlier, so the last key has to clear a version that was already
        // stored.
        QTest::keyClicks(customField(), typed);
        QCOMPARE(config().flutterVersion, stored);
        QCOMPARE(config().dartSdkVersion, dart);
        QCOMPARE(customMessage(), row);
        // The coloured box marks the custom field as the one in use, even when its text is
        // invalid.
        QCOMPARE(find(QStringLiteral("custom_version_box"))->styleSheet().contains(QStringLiteral("#667eea")), true);
        // Any text disables the list, valid or not.
        QVERIFY(!find(QStringLiteral("flutter_version_dropdown"))->isEnabled());
        QVERIFY(selectedCards().isEmpty());

        click(QStringLiteral("next_button"));
        // An invalid text counts as no choice at all, so Next answers as if nothing had been
        // entered.
        if (stored.isEmpty()) {
            QCOMPARE(test::lastNotification(), QStringLiteral("Please select a Flutter version"));
            QCOMPARE(navigator()->currentRoute(), Routes::step3);
        } else {
            QCOMPARE(navigator()->history(), QStringList{Routes::step4});
        }
    }

    void step3EmptyingTheFieldEnablesTheList()
    {
        openListedStep3();
        // Two numbers are not a full version, so the message is on screen before the field is
        // emptied.
        QTest::keyClicks(customField(), QStringLiteral("3.1"));
        QCOMPARE(customMessage(), QStringLiteral("Please enter a valid version"));
        // Emptying has to undo everything the text had caused: the disabled list, the message, the
        // stored version and the coloured box. No card becomes selected in its place.
        customField()->clear();
        QVERIFY(find(QStringLiteral("flutter_version_dropdown"))->isEnabled());
        QVERIFY(!find(QStringLiteral("custom_version_message")));
        QVERIFY(selectedCards().isEmpty());
        QVERIFY(config().flutterVersion.isEmpty());
        QVERIFY(!find(QStringLiteral("custom_version_box"))->styleSheet().contains(QStringLiteral("#667eea")));
    }

    // Checks that the work done on a text stays bearable as its length grows; a check whose cost
    // explodes would stall the run here.
    void step3PastedTextStaysResponsive()
    {
        openListedStep3();
        QLineEdit *field = customField();
        // Set in one go, as pasting does. Typed by key, 200,000 characters would start as many
        // checks. The text has three numbers and so gets past the form, leaving the size of the
        // first as the obstacle.
        field->setText(QString(200000, QLatin1Char('9')) + QStringLiteral(".0.0"));
        QCOMPARE(customMessage(), QStringLiteral("Please enter a valid version"));
        QVERIFY(config().flutterVersion.isEmpty());
        // The other extreme: a long run of digits with the third number missing, so that the text
        // fails on its form.
        field->setText(QStringLiteral("1.") + QString(100000, QLatin1Char('2')));
        QVERIFY(config().flutterVersion.isEmpty());
    }

    void step3ComingBackWithAStoredVersion_data()
    {
        // A stored version comes back in one of two places, as a selected card or as text in the
        // custom field, never in both.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("field");
        QTest::newRow("listed") << "3.22.2" << "3.22.2" << "";
        QTest::newRow("not listed") << "3.7.12" << "" << "3.7.12";
        // The catalogue does contain this release, but it has no card since only the stable
        // channel is listed, so it has to go to the field.
        QTest::newRow("a beta is not in the list") << "3.25.0-0.1.pre" << "" << "3.25.0-0.1.pre";
    }

    void step3ComingBackWithAStoredVersion()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(QString, field);
        config().flutterVersion = stored;
        // Deliberately not the Dart version the catalogue gives for 3.22.2, which is 3.4.3. Had
        // the screen written the pair again while restoring it, the check further down would
        // notice.
        config().dartSdkVersion = QStringLiteral("3.0.0");
        openListedStep3();
        QCOMPARE(selectedCards(), selected.isEmpty() ? QStringList() : QStringList{selected});
        QCOMPARE(customField()->text(), field);
        QCOMPARE(find(QStringLiteral("flutter_version_dropdown"))->isEnabled(), field.isEmpty());
        // The flag follows the field: set when the version was put there, clear when a card holds
        // it.
        QCOMPARE(step3()->isCustomVersion, !field.isEmpty());
        QVERIFY(!find(QStringLiteral("custom_version_message")));
        // Filling the field is not typing: the stored pair is untouched.
        QCOMPARE(config().flutterVersion, stored);
        QCOMPARE(config().dartSdkVersion, QStringLiteral("3.0.0"));
        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step4});
    }

    void step3CatalogueFailureOffersRetry_data()
    {
        // Only the start of the message is compared, as far as the kind of the exception; the rest
        // may depend on the details of the failure.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("error page") << int(Answer::notJson) << "Failed to load versions: FormatException";
        QTest::newRow("wrong shape") << int(Answer::wrongShape) << "Failed to load versions: FormatException";
        QTest::newRow("too slow") << int(Answer::slow) << "Failed to load versions: TimeoutException";
    }

    void step3CatalogueFailureOffersRetry()
    {
        QFETCH(int, answer);
        QFETCH(QString, error);
        m_answer = Answer(answer);
        // With neither tool on PATH and an empty cache there is nothing to fall back on. Otherwise
        // the step would show an offline list and not the failure page.
        withoutFlutterOrFvm();
        // A provider with a short timeout takes the place of the usual one, and is registered
        // before the step opens so that the step finds it. The slow reply takes 900 ms, so it
        // misses the limit of 300 ms.
        auto provider = std::make_shared<FlutterVersionProvider>(m_server.url());
        provider->setTimeout(std::chrono::milliseconds(300));
        ServiceRegistry::instance().put(provider);

        open(Routes::step3);
        QVERIFY(find(QStringLiteral("flutter_versions_loading")));
        QTRY_VERIFY(find(QStringLiteral("flutter_versions_failed")));
        const QString shown = find<AppText>(QStringLiteral("flutter_versions_error"))->fullText();
        QVERIFY2(shown.startsWith(error), qPrintable(shown));
        // The page shows the controller's own message unchanged.
        QCOMPARE(step3()->errorMessage.value_or(QString()), shown);
        QVERIFY(Notifications::visible().isEmpty()); // shown in place, not as a notification
        QVERIFY(!find(QStringLiteral("custom_version_field")));

        click(QStringLiteral("next_button"));
        QCOMPARE(test::lastNotification(), QStringLiteral("Please select a Flutter version"));

        // Switched before the click, as Retry sends a new request at once. Success must also clear
        // the earlier error, which the last check covers.
        m_answer = Answer::catalogue;
        click(QStringLiteral("retry_button"));
        QTRY_VERIFY(find(QStringLiteral("flutter_versions_listed")));
        QCOMPARE(cardVersions(), QStringList({"3.24.0", "3.22.2", "3.16.9"}));
        QVERIFY(!step3()->errorMessage);
    }

    void step3OfflineShowsTheSavedCopy_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("retry");
        QTest::newRow("english") << QLocale(QLocale::English) << "Offline — releases as of 12 Dec 2026" << "Retry";
        // The Arabic date is produced by QLocale and not written out, because its digits and month
        // name come from Qt's locale data.
        QTest::newRow("arabic") << QLocale(QLocale::Arabic)
                                << QStringLiteral("غير متصل — الإصدارات كما كانت في %1")
                                       .arg(QLocale(QLocale::Arabic).toString(QDate(2026, 12, 12), "d MMM yyyy"))
                                << "إعادة المحاولة";
    }

    void step3OfflineShowsTheSavedCopy()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, notice);
        QFETCH(QString, retry);
        // Set before the step opens, so that its texts are built in this language.
        AppTranslations::instance().setLocale(locale);
        // Three sources disagree here: FVM has 3.22.2 alone, the saved copy lists two releases and
        // the server answers with an error page. The saved copy must win the list, and FVM only
        // adds its installed marks.
        installWithFvm("3.22.2=3.4.3");
        keepCopyFrom12December();
        m_answer = Answer::notJson;

        openListedStep3();
        QCOMPARE(offlineNotice(), notice);
        QCOMPARE(step3()->catalogueSource(), Step3Controller::CatalogueSource::savedCopy);
        QVERIFY(find(QStringLiteral("offline_notice"))->toolTip().startsWith(
            textOf(QStringLiteral("failed_load_versions")) + QStringLiteral("FormatException")));
        QCOMPARE(find<CustomButton>(QStringLiteral("offline_retry_button"))->text(), retry);
        QCOMPARE(cardVersions(), QStringList({"3.22.2", "3.16.9"}));
        QCOMPARE(selectedCards(), QStringList());
        // Polled, because the search for installed versions runs beside the fetch and may answer
        // after the cards are there.
        QTRY_COMPARE(installedCards(), QStringList({"3.22.2"}));
        // The copy's current release is still recommended, and a card still picks.
        QVERIFY(step3()->isRecommended(step3()->stableReleases().first()));
        click(find(QStringLiteral("flutter_version_card_3.16.9")));
        QCOMPARE(config().flutterVersion, QStringLiteral("3.16.9"));
        QCOMPARE(config().dartSdkVersion, QStringLiteral("3.2.6"));

        // The server is back: Retry reads it, and it becomes the new copy.
        m_answer = Answer::catalogue;
        click(QStringLiteral("offline_retry_button"));
        // The list is on screen in both states, so the wait also needs the offline notice to go
        // before the new cards are read.
        QTRY_VERIFY(find(QStringLiteral("flutter_versions_listed")) && !find(QStringLiteral("offline_notice")));
        QCOMPARE(step3()->catalogueSource(), Step3Controller::CatalogueSource::network);
        QCOMPARE(cardVersions(), QStringList({"3.24.0", "3.22.2", "3.16.9"}));
        // The pick made from the saved copy survives the change to the fresh list.
        QCOMPARE(selectedCards(), QStringList({"3.16.9"}));
        QTRY_COMPARE(installedCards(), QStringList({"3.22.2"}));
        const auto saved = CatalogueCache(CatalogueCache::defaultFolder(), FlutterVersionProvider::hostCatalogueFile()).load();
        QVERIFY(saved);
        // All five entries are kept, beta included: the stable filter applies to the cards, not to
        // what is saved. The earlier copy had four, so five proves that it was replaced.
        QCOMPARE(saved->catalogue.releases.size(), 5);
        QVERIFY(saved->savedAt > QDateTime(QDate(2026, 12, 12), QTime(12, 0), Qt::UTC) ||
                saved->savedAt.secsTo(QDateTime::currentDateTimeUtc()) < 60);
    }

    void step3OfflineWithoutCopyOffersInstalledVersions()
    {
        // The older version is named first, while the cards are expected newest first, so the step
        // has to sort them itself.
        installWithFvm("3.19.6=3.3.4 stable 3.24.0=3.5.0");
        m_answer = Answer::notJson;

        openListedStep3();
        // The probe may answer after the fetch has failed: the error gives way to the list.
        QTRY_COMPARE(cardVersions(), QStringList({"3.24.0", "3.19.6"}));
        QCOMPARE(step3()->catalogueSource(), Step3Controller::CatalogueSource::installedOnly);
        QCOMPARE(offlineNotice(), QStringLiteral("Offline — only the versions installed with FVM"));
        QCOMPARE(installedCards(), QStringList({"3.24.0", "3.19.6"}));
        auto *card = find<FlutterVersionCard>(QStringLiteral("flutter_version_card_3.19.6"));
        // FVM knows neither a release date nor which release is current, so such a card has
        // neither a date nor a recommendation.
        QVERIFY(card->dateText().isEmpty());
        QVERIFY(!card->isRecommended());

        click(card);
        QCOMPARE(config().flutterVersion, QStringLiteral("3.19.6"));
        // With no catalogue at hand, the Dart version comes from what FVM reported.
        QCOMPARE(config().dartSdkVersion, QStringLiteral("3.3.4"));
        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::step4);
    }

    void step3OffersTheFlutterOnPath_data()
    {
        // The PATH card must appear beside a full list as well as on its own, and only the second
        // case calls for a notice.
        QTest::addColumn<bool>("online");
        QTest::addColumn<QStringList>("releases");
        QTest::addColumn<QString>("notice");
        QTest::newRow("beside the catalogue") << true << QStringList{"3.24.0", "3.22.2", "3.16.9"} << "";
        QTest::newRow("alone offline") << false << QStringList{} << "Offline — only the Flutter on this computer";
    }

    void step3OffersTheFlutterOnPath()
    {
        QFETCH(bool, online);
        QFETCH(QStringList, releases);
        QFETCH(QString, notice);
        installWithFvm(""); // FVM without any SDK
        m_answer = online ? Answer::catalogue : Answer::notJson;

        open(Routes::step3);
        // The end of the search is awaited too, because installed versions could still change the
        // cards after the PATH card has appeared.
        QTRY_VERIFY(find(QStringLiteral("flutter_version_card_path")) && !step3()->isProbingInstalled);
        auto *card = find<FlutterVersionCard>(QStringLiteral("flutter_version_card_path"));
        // 3.24.3 is neither in the catalogue nor reported by FVM, so it can only come from the
        // `flutter` found on PATH.
        QCOMPARE(card->accessibleName(), QStringLiteral("Flutter 3.24.3 · Dart 3.5.3 · on this computer"));
        QCOMPARE(card->dateText(), QStringLiteral("on this computer"));
        QVERIFY(card->isInstalled());
        QVERIFY(!card->isRecommended());
        QCOMPARE(cardVersions(), releases);
        QCOMPARE(offlineNotice(), notice);

        click(card);
        // This choice is stored as a flag with an empty version, while the Dart version is still
        // filled in. Code that reads the version therefore has to look at the flag first.
        QVERIFY(config().flutterOnPath);
        QVERIFY(config().flutterVersion.isEmpty());
        QCOMPARE(config().dartSdkVersion, QStringLiteral("3.5.3"));
        QCOMPARE(selectedCards(), QStringList{"path"});
        if (online) {
            // A release takes the choice over, and the PATH card gives it back.
            click(find(QStringLiteral("flutter_version_card_3.22.2")));
            // Flag and version exclude each other: picking a release clears the flag, and exactly
            // one card is selected at any time.
            QVERIFY(!config().flutterOnPath);
            QCOMPARE(selectedCards(), QStringList{"3.22.2"});
            click(find(QStringLiteral("flutter_version_card_path")));
            QCOMPARE(selectedCards(), QStringList{"path"});
        }
        // The version is empty here, which would normally hold Next back; the flag alone makes the
        // step complete.
        click(QStringLiteral("next_button"));
        QTRY_COMPARE(navigator()->currentRoute(), Routes::step4);
        QVERIFY(config().flutterOnPath);
    }

    void step3WithNothingFoundSaysWhatToInstall()
    {
        // Server, cache and PATH all yield nothing. In this case the page explains what to install
        // and still offers Retry, as the missing piece may be the network.
        withoutFlutterOrFvm();
        m_answer = Answer::notJson;
        open(Routes::step3);
        QTRY_VERIFY(find(QStringLiteral("flutter_install_help")));
        QCOMPARE(find<AppText>(QStringLiteral("flutter_versions_failed_title"))->fullText(),
                 QStringLiteral("No Flutter SDK found"));
        QVERIFY(find<AppText>(QStringLiteral("flutter_install_help"))->fullText().contains(QStringLiteral("FVM")));
        QVERIFY(find(QStringLiteral("retry_button")));
        click(QStringLiteral("next_button"));
        QCOMPARE(test::lastNotification(), QStringLiteral("Please select a Flutter version"));
    }

    void step3OfflineComingBackWithAnUninstalledVersion()
    {
        installWithFvm("3.24.0=3.5.0");
        m_answer = Answer::notJson;
        // FVM has 3.24.0 only, so the stored 3.10.0 finds no card once the installed versions are
        // listed.
        config().flutterVersion = QStringLiteral("3.10.0");
        openListedStep3();
        QTRY_COMPARE(cardVersions(), QStringList({"3.24.0"}));
        // Not among what is at hand: kept as a custom version.
        QVERIFY(step3()->isCustomVersion);
        QCOMPARE(customField()->text(), QStringLiteral("3.10.0"));
    }

    void step3ScreenLeftDuringTheFetch()
    {
        m_answer = Answer::slow;
        open(Routes::step3);
        QVERIFY(find(QStringLiteral("flutter_versions_loading")));
        open(Routes::step4); // the step's controller goes while the request runs
        // The reply takes 900 ms, so after 1100 ms it has arrived with its controller gone. A
        // reply still handled by that controller would crash here or disturb the new screen.
        QTest::qWait(1100);
        QCOMPARE(navigator()->currentRoute(), Routes::step4);
    }

    void step3FvmTerminalOnWindows_data()
    {
        // Starting the terminal can succeed or fail, and each outcome has its own notification.
        QTest::addColumn<bool>("starts");
        QTest::newRow("started") << true;
        QTest::newRow("cannot start") << false;
    }

    void step3FvmTerminalOnWindows()
    {
        QFETCH(bool, starts);
        openListedStep3();
        QString program;
        QStringList arguments;
        // The Windows profile is used whatever system the test runs on. Its starting function is
        // replaced, so no process is launched; the call is recorded and the row decides the
        // result.
        PlatformProfile windows = PlatformProfile::forSystem(PlatformProfile::System::windows);
        windows.startDetached = [&, starts](QString started, QStringList with) {
            program = started;
            arguments = with;
            return starts;
        };
        step3()->setPlatformProfile(windows);
        click(QStringLiteral("fvm_list_button"));
        QCOMPARE(program, QStringLiteral("cmd"));
        // The outer cmd ends after "start" has opened a second window; /k keeps that one open, so
        // the output of the command can be read.
        QCOMPARE(arguments, QStringList({"/c", "start", "cmd", "/k", "fvm list"}));
        if (starts) {
            QCOMPARE(test::lastNotification(QStringLiteral("title")), QStringLiteral("Terminal Opened"));
            QCOMPARE(test::lastNotification(), QStringLiteral("Running \"fvm list\" command..."));
        } else {
            // The message shows the full command line, with quotes around the argument that
            // contains a space.
            QCOMPARE(test::lastNotification(),
                     QStringLiteral("Failed to open terminal: Exception: Could not start cmd /c start cmd /k \"fvm list\""));
        }
    }

    void step3FvmTerminalOnLinux_data()
    {
        // In the rows with several terminals the preferred one is never named first, so the choice
        // cannot come from the order in which they were installed.
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("expected"); // the fake's name and arguments; empty: none found
        // After the listing, the shell is replaced by the user's own one, or by /bin/sh when SHELL
        // is unset or empty. Without that the terminal would close as soon as the command ends.
        const QStringList shell{"sh", "-c", "fvm list; exec \"${SHELL:-/bin/sh}\""};
        QTest::newRow("debian alternative first")
            << QStringList{"xterm", "x-terminal-emulator", "konsole"} << QStringList{"x-terminal-emulator", "-e"} + shell;
        // gnome-terminal takes the command after "--", where the others take it after "-e".
        QTest::newRow("gnome before konsole")
            << QStringList{"konsole", "gnome-terminal"} << QStringList{"gnome-terminal", "--"} + shell;
        QTest::newRow("konsole before xterm") << QStringList{"xterm", "konsole"} << QStringList{"konsole", "-e"} + shell;
        QTest::newRow("xterm last") << QStringList{"xterm"} << QStringList{"xterm", "-e"} + shell;
        QTest::newRow("none") << QStringList{} << QStringList{};
    }

    void step3FvmTerminalOnLinux()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, expected);
        QTemporaryDir bin;
        // All fakes write to the same log, so its first line tells which of them was started.
        const QString log = bin.filePath(QStringLiteral("started.log"));
        for (const QString &name : installed)
            writeFakeTool(bin.path(), name, log);
        // A file with the right name that cannot run is passed over.
        QFile plain(bin.filePath(QStringLiteral("gnome-terminal")));
        // In the konsole and xterm rows this file would be preferred by its name. It is empty and
        // lacks the execute bit, so the search has to go on past it; in the last row nothing is
        // left after it.
        if (!installed.contains(QStringLiteral("gnome-terminal"))) {
            QVERIFY(plain.open(QIODevice::WriteOnly));
            plain.close();
        }

        openListedStep3();
        PlatformProfile onLinux = PlatformProfile::forSystem(PlatformProfile::System::linux);
        const QString path = bin.path();
        // Only the profile's view of PATH is narrowed to the folder with the fakes. The variable
        // of the process stays as it was, as the fake scripts need it to find basename. The path
        // is captured by value, so the function does not depend on this test's local variable.
        onLinux.environment = [path](const QString &name) {
            return name == QLatin1String("PATH") ? path : qEnvironmentVariable(name.toLocal8Bit().constData());
        };
        step3()->setPlatformProfile(onLinux);
        click(QStringLiteral("fvm_list_button"));
        if (expected.isEmpty()) {
            // The names appear in the order in which they are tried.
            QCOMPARE(test::lastNotification(), QStringLiteral("Failed to open terminal: Exception: No terminal found (tried "
                                                        "x-terminal-emulator, gnome-terminal, konsole, xterm)"));
            return;
        }
        QCOMPARE(test::lastNotification(), QStringLiteral("Running \"fvm list\" command..."));
        // Gives an empty list until the script has created its log. The terminal is started as a
        // separate process, so the comparison below polls, and a half-written log just leads to
        // another try.
        const auto started = [&log] {
            QFile written(log);
            if (!written.open(QIODevice::ReadOnly))
                return QStringList();
            return QString::fromUtf8(written.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        QTRY_COMPARE(started(), expected);
    }

    // ---- step 4 ---------------------------------------------------------------

    void step4ArchitectureChoice_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("type");
        // The template flag belongs to GetX alone, so each of the other choices has to switch it
        // off.
        QTest::addColumn<bool>("getxTemplate");
        QTest::newRow("getx") << "getx_radio" << int(ArchitectureType::getx) << true;
        QTest::newRow("bloc") << "bloc_radio" << int(ArchitectureType::bloc) << false;
        QTest::newRow("provider") << "provider_radio" << int(ArchitectureType::provider) << false;
        QTest::newRow("riverpod") << "riverpod_radio" << int(ArchitectureType::riverpod) << false;
        QTest::newRow("clean") << "clean_arch_radio" << int(ArchitectureType::cleanArchitecture) << false;
    }

    void step4ArchitectureChoice()
    {
        QFETCH(QString, key);
        QFETCH(int, type);
        QFETCH(bool, getxTemplate);
        // Starts at the opposite of the expected value, so the click has to write the flag in
        // every row, whether to set it or to clear it.
        config().useGetXTemplate = !getxTemplate;
        open(Routes::step4);
        // Gathers the titles of all selected tiles; a size of 1 after the click shows that the
        // former choice was released.
        auto selected = [this] {
            QStringList titles;
            for (auto *tile : find<ArchitectureSelectionWidget>(QStringLiteral("architecture_selection"))->tiles()) {
                if (tile->isSelected())
                    titles << tile->title();
            }
            return titles;
        };
        QCOMPARE(selected(), QStringList{"None (Basic Structure)"});
        QVERIFY(!find(QStringLiteral("flavor_toggle_button"))->property("selected").toBool());
        QVERIFY(!find(QStringLiteral("flavor_names_field")));

        click(key);
        QCOMPARE(int(config().architecture), type);
        QCOMPARE(config().useGetXTemplate, getxTemplate);
        QCOMPARE(selected().size(), 1);
        QVERIFY(find<ArchitectureRadioTile>(key)->isSelected());
    }

    void step4FlavorNamesFromTheField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("problem"); // empty: Next goes on
        // Each line is trimmed and blank ones are dropped, so four lines give the two names dev
        // and qa.
        QTest::newRow("spaces and a blank line") << "  dev  \n\nqa\n" << QStringList{"dev", "qa"} << "";
        QTest::newRow("windows line ends") << "dev\r\nprod\r\n" << QStringList{"dev", "prod"} << "";
        // Flavors may be switched on with no names at all; that is not reported and Next stays
        // usable.
        QTest::newRow("empty") << "" << QStringList{} << "";
        // Names that are refused are stored nonetheless, so the configuration follows the field
        // and the check alone holds the step back.
        QTest::newRow("duplicates kept") << "qa\nqa" << QStringList{"qa", "qa"} << "Duplicate flavor name \"qa\"";
        // The line holding only spaces and a tab vanishes, while the space inside "Dev Env" is
        // kept and makes the name invalid.
        QTest::newRow("case and inner spaces kept")
            << "Dev Env\n\t \nPROD" << QStringList{"Dev Env", "PROD"}
            << "Invalid flavor name \"Dev Env\": use a lowercase letter followed by lowercase letters, digits or _";
        QTest::newRow("build type") << "dev\nrelease" << QStringList{"dev", "release"}
                                    << "\"release\" is an Android build type or source set name";
    }

    void step4FlavorNamesFromTheField()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QString, problem);
        open(Routes::step4);
        click(QStringLiteral("flavor_toggle_button"));
        QVERIFY(config().useFlavors);
        QPlainTextEdit *field = flavorField();
        QVERIFY(field);
        // The names offered when flavors are first switched on; later tests rely on these three.
        QCOMPARE(field->toPlainText(), QStringLiteral("dev\nstaging\nprod"));
        field->setPlainText(text);
        QCOMPARE(config().flavorNames, names);
        QCOMPARE(flavorError(), problem);
        // The message and the button go together: any problem disables Next.
        QCOMPARE(find<CustomButton>(QStringLiteral("next_button"))->isEnabled(), problem.isEmpty());

        click(QStringLiteral("next_button"));
        // A disabled button ignores the click, so the history stays at step 4.
        QCOMPARE(navigator()->history(), QStringList{problem.isEmpty() ? Routes::step5 : Routes::step4});
        QCOMPARE(config().flavorNames, names);
    }

    void step4BadFlavorNameHoldsNextUntilFixed()
    {
        open(Routes::step4);
        // The button belongs to the screen and not to the flavor section, so this pointer stays
        // usable through the switching below.
        auto *next = find<CustomButton>(QStringLiteral("next_button"));
        QVERIFY(next->isEnabled());
        click(QStringLiteral("flavor_toggle_button"));
        QCOMPARE(flavorError(), QString());
        QVERIFY(next->isEnabled());

        // Typed key by key: the message follows every change.
        QPlainTextEdit *field = flavorField();
        field->setFocus();
        // The new name has to go on a fourth line, so the cursor is moved behind "prod" before
        // Return is pressed.
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, QStringLiteral("test"));
        QCOMPARE(flavorError(), QStringLiteral("Flavor names cannot start with \"test\": \"test\""));
        QVERIFY(!next->isEnabled());
        // "test-" now breaks two rules, the forbidden start and the allowed characters. The
        // message changes, as the form of the name is reported first.
        QTest::keyClicks(field, QStringLiteral("-"));
        QCOMPARE(flavorError(), QStringLiteral("Invalid flavor name \"test-\": use a lowercase letter followed by "
                                               "lowercase letters, digits or _"));
        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step4});

        // Called other than through the button, the step still refuses and says why.
        ServiceRegistry::instance().find<Step4Controller>()->nextStep();
        QCOMPARE(navigator()->history(), QStringList{Routes::step4});
        QCOMPARE(test::lastNotification(), QStringLiteral("Invalid flavor name \"test-\": use a lowercase letter "
                                                     "followed by lowercase letters, digits or _"));

        // Back to "te": nothing left to complain about.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        // Three steps back from "test-" leave "te", which no longer begins with the forbidden word
        // and is a valid fourth name.
        QCOMPARE(config().flavorNames, QStringList({"dev", "staging", "prod", "te"}));
        QCOMPARE(flavorError(), QString());
        QVERIFY(next->isEnabled());

        // Switching flavors off lets the step go on whatever the names; on again, the check is back.
        field->setPlainText(QStringLiteral("dev\nmain"));
        QVERIFY(!next->isEnabled());
        // Switching off removes the section along with its editor, so the pointer held so far must
        // not be used from here on. Further down the field is looked up again.
        click(QStringLiteral("flavor_toggle_button"));
        QVERIFY(!config().useFlavors);
        QVERIFY(next->isEnabled());
        click(QStringLiteral("flavor_toggle_button"));
        QCOMPARE(flavorError(), QStringLiteral("\"main\" is an Android build type or source set name"));
        QVERIFY(!next->isEnabled());

        flavorField()->setPlainText(QStringLiteral("dev\nlive"));
        QVERIFY(next->isEnabled());
        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step5});
        QCOMPARE(config().flavorNames, QStringList({"dev", "live"}));
    }

    void step4FlavorSectionAndInstructions()
    {
        open(Routes::step4);
        click(QStringLiteral("flavor_toggle_button"));
        QVERIFY(find(QStringLiteral("flavor_toggle_button"))->property("selected").toBool());
        flavorField()->setPlainText(QStringLiteral("dev\nprod"));
        // The instructions keep the names they were built with until the section is rebuilt.
        click(QStringLiteral("flavor_setup_details_button"));
        QTRY_VERIFY(find(QStringLiteral("flavor_run_instructions")));
        // Three run steps although the field now holds two names: they still stand for dev,
        // staging and prod.
        QCOMPARE(find<SetupInstructionCard>(QStringLiteral("flavor_run_instructions"))->steps().size(), 3);

        click(QStringLiteral("flavor_toggle_button"));
        QVERIFY(!config().useFlavors);
        QVERIFY(!find(QStringLiteral("flavor_names_field")));
        QVERIFY(!find(QStringLiteral("flavor_setup_instructions")));
        // Switching flavors off hides the section but keeps the names, so switching them on again
        // brings them back.
        QCOMPARE(config().flavorNames, QStringList({"dev", "prod"}));

        click(QStringLiteral("flavor_toggle_button"));
        QCOMPARE(flavorField()->toPlainText(), QStringLiteral("dev\nprod"));
        QVERIFY(!find(QStringLiteral("flavor_android_instructions"))); // collapsed again
        click(QStringLiteral("flavor_setup_details_button"));
        QTRY_VERIFY(find(QStringLiteral("flavor_android_instructions")));

        QStringList android;
        // The lines are collected first, so that the check does not depend on the position of the
        // one it looks for.
        for (auto *line : find(QStringLiteral("flavor_android_instructions"))->findChildren<AppText *>(QStringLiteral("android_automatic_line")))
            android << line->fullText();
        QVERIFY(android.contains(QStringLiteral("✓ Configure productFlavors for: dev, prod")));

        const auto run = find<SetupInstructionCard>(QStringLiteral("flavor_run_instructions"))->steps();
        // Two steps now, one for each name, as the section was rebuilt in between.
        QCOMPARE(run.size(), 2);
        QCOMPARE(run.first().number, QStringLiteral("dev"));
        QCOMPARE(run.first().title, QStringLiteral("Run dev flavor"));
        QCOMPARE(run.first().code.value_or(QString()), QStringLiteral("flutter run --flavor dev -t lib/main_dev.dart"));
        const auto ios = find<SetupInstructionCard>(QStringLiteral("flavor_ios_instructions"))->steps();
        // The last flavor gets the plain identifier and the others get their name as a suffix: dev
        // ends in .dev, prod has nothing added.
        QCOMPARE(ios.at(2).details, QStringList({"dev: com.example.myapp.dev", "prod: com.example.myapp"}));

        // Copying shows "Copied!" for its time from the first tap, however often it is tapped.
        auto *block = find(QStringLiteral("flavor_run_instructions"))->findChild<CodeBlockWidget *>();
        CopyButton *copy = block->copyButton();
        copy->click(); // the mouse path of the button is covered with the widget itself

        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("flutter run --flavor dev -t lib/main_dev.dart"));
        QVERIFY(copy->text().endsWith(QStringLiteral("Copied!")));
        // The first tap starts the second of feedback and the next one follows 300 ms later. The
        // text therefore returns about 700 ms after the second tap; had that tap restarted the
        // time, it would take the full 1000 ms and fail the limit below.
        QTest::qWait(300);
        copy->click();
        QElapsedTimer sinceSecondTap;
        sinceSecondTap.start();
        QTRY_VERIFY(copy->text().endsWith(QStringLiteral("Copy")));
        QVERIFY2(sinceSecondTap.elapsed() < 1000, qPrintable(QString::number(sinceSecondTap.elapsed())));

        // The same button closes the details again.
        click(QStringLiteral("flavor_setup_details_button"));
        QTRY_VERIFY(!find(QStringLiteral("flavor_android_instructions")));
    }

    void step4IosIdentifiers_data()
    {
        QTest::addColumn<QStringList>("flavors");
        QTest::addColumn<QStringList>("identifiers");
        QTest::newRow("defaults") << QStringList{"dev", "staging", "prod"}
                                  << QStringList{"dev: com.example.myapp.dev", "staging: com.example.myapp.staging",
                                                 "prod: com.example.myapp"};
        // The plain identifier goes to the name of the last flavor and not to its position, so the
        // earlier "prod" gets it as well.
        QTest::newRow("last name repeated") << QStringList{"prod", "dev", "prod"}
                                            << QStringList{"prod: com.example.myapp", "dev: com.example.myapp.dev",
                                                           "prod: com.example.myapp"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }

    void step4IosIdentifiers()
    {
        QFETCH(QStringList, flavors);
        QFETCH(QStringList, identifiers);
        const auto steps = flavor_instructions::iosSteps(flavors);
        // The three steps are there even without flavors; only their details are empty.
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(2).details, identifiers);
        // Debug, Profile and Release for each flavor, so three flavors give nine entries.
        QCOMPARE(steps.at(1).details.size(), 3 * flavors.size());
        if (!flavors.isEmpty()) {
            // Named as the Flutter tool looks schemes and configurations up: the flavor itself.
            const QString first = flavors.first();
            // arg() replaces both places marked %1, so the scheme and its file carry the same
            // name.
            QCOMPARE(steps.at(0).details.first(),
                     QStringLiteral("Scheme \"%1\": ios/Runner.xcodeproj/xcshareddata/xcschemes/%1.xcscheme").arg(first));
            QCOMPARE(steps.at(1).details.mid(0, 3), QStringList({"Debug-" + first, "Profile-" + first, "Release-" + first}));
        }
    }

    // A list this long must not produce a card entry for every name. All names are stored, while
    // the instructions stop at a fixed number and say so.
    void step4HugeFlavorListIsSummedUp()
    {
        open(Routes::step4);
        click(QStringLiteral("flavor_toggle_button"));
        QStringList many;
        for (int i = 0; i < 20000; ++i)
            many << QStringLiteral("flavor%1").arg(i);
        flavorField()->setPlainText(many.join(QLatin1Char('\n')));
        QCOMPARE(config().flavorNames.size(), 20000);
        // Off and on again rebuilds the section, as the instructions would otherwise keep the
        // names they were first built with.
        click(QStringLiteral("flavor_toggle_button"));
        click(QStringLiteral("flavor_toggle_button"));
        click(QStringLiteral("flavor_setup_details_button"));
        QTRY_VERIFY(find(QStringLiteral("flavor_run_instructions")));
        // 50 of the 20000 names are shown, and the sentence below states both numbers.
        QCOMPARE(find<SetupInstructionCard>(QStringLiteral("flavor_run_instructions"))->steps().size(),
                 FlavorSetupInstructionsWidget::kMaximumShownFlavors);
        QCOMPARE(find<AppText>(QStringLiteral("flavor_setup_truncated"))->fullText(),
                 QStringLiteral("Showing the first 50 of 20000 flavors."));
    }

    void step4NextWritesTheConfigAndPreviousGoesBack()
    {
        open(Routes::step4);
        click(QStringLiteral("bloc_radio"));
        click(QStringLiteral("flavor_toggle_button"));
        // Other names than the default ones, so that values merely left at their defaults cannot
        // pass the checks.
        flavorField()->setPlainText(QStringLiteral("qa\nlive"));
        click(QStringLiteral("next_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step5});
        QCOMPARE(config().architecture, ArchitectureType::bloc);
        QVERIFY(config().useFlavors);
        QCOMPARE(config().flavorNames, QStringList({"qa", "live"}));

        open(Routes::step4); // the choices live in the configuration
        // Tile and field are filled from the configuration when the screen is built, since the
        // earlier screen has been replaced.
        QVERIFY(find<ArchitectureRadioTile>(QStringLiteral("bloc_radio"))->isSelected());
        QCOMPARE(flavorField()->toPlainText(), QStringLiteral("qa\nlive"));
        // Going back leads to step 3 whatever was chosen here, again as the only entry in the
        // history.
        click(QStringLiteral("previous_button"));
        QCOMPARE(navigator()->history(), QStringList{Routes::step3});
    }
};

QTEST_MAIN(TestWizardVersionArchitecture)
#include "tst_wizard_version_architecture.moc"
