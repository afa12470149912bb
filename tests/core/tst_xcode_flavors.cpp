// The Xcode edits of build flavors on the files the fake `flutter create`
// writes from the Flutter tool's own templates: configurations in every list,
// settings kept, ids unique and stable, schemes and Podfiles that name what
// exists, and files that are not what they should be refused whole.

#include "app/core/utils/exceptions.h"
#include "app/data/services/generator/pbxproj.h"
#include "app/data/services/generator/xcode_flavors.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace vantelo;
using namespace vantelo::XcodeFlavors;
using Pbxproj::Node;

namespace {

// Opened without text mode, so line endings reach the tests as they are on disk. A file that can't
// be opened ends the whole run through qFatal, so callers need not check for an empty result.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// Every object of a parsed project by id, and its configuration lists.
struct Objects {
    // Owns the parsed tree. byId and lists point at nodes inside it, so root has to stay unchanged
    // for as long as they are used.
    Node root;
    // Holds one node per id: a later entry with the same id replaces the earlier one, so repeated
    // definitions can't be seen here.
    QMap<QString, const Node *> byId;
    // In the order the lists stand in the project text. The tests pair list i of the edited
    // project with list i of the original by this order.
    QList<const Node *> lists;

    // Needs a text with an objects dictionary, since the result of find is used unchecked.
    explicit Objects(const QString &text)
        : root(Pbxproj::parse(text))
    {
        for (const Node &entry : root.find(u"objects")->children) {
            byId.insert(entry.key, &entry);
            if (entry.text(u"isa") == QLatin1String("XCConfigurationList"))
                lists << &entry;
        }
    }

    // A list stores only the ids of its configurations, so each id is looked up in byId for its
    // name. The result keeps the order of the list, which the tests compare too.
    QStringList names(const Node &list) const
    {
        QStringList names;
        for (const Node &item : list.find(u"buildConfigurations")->children)
            names << byId.value(item.value)->text(u"name");
        return names;
    }

    // Returns null when no configuration of the list has that name.
    const Node *configuration(const Node &list, const QString &name) const
    {
        for (const Node &item : list.find(u"buildConfigurations")->children) {
            if (byId.value(item.value)->text(u"name") == name)
                return byId.value(item.value);
        }
        return nullptr;
    }

    // The isa check leaves out objects that share the name but aren't targets. The target holds
    // only the id of its list, which byId turns into the node. That is the same address as the
    // entry in lists, so callers can compare pointers. Null when there is no such target or its
    // list id is unknown.
    const Node *listOfTarget(const QString &target) const
    {
        for (const Node *object : byId) {
            if (object->text(u"name") == target && object->text(u"isa").endsWith(QLatin1String("Target")))
                return byId.value(object->text(u"buildConfigurationList"));
        }
        return nullptr;
    }
};

// Gives a map, so two configurations compare equal whatever order their settings are written in. A
// value that isn't a string is reduced to a marker: a comparison sees that the setting is there
// and is no string, not what it contains.
QMap<QString, QString> settingsOf(const Node &configuration)
{
    QMap<QString, QString> settings;
    for (const Node &setting : configuration.find(u"buildSettings")->children)
        settings.insert(setting.key, setting.kind == Node::Kind::string ? setting.value : QStringLiteral("<list>"));
    return settings;
}

// Small counts take names from the end of the list, so a single flavor is prod, the one whose
// bundle id has no suffix; 3 gives dev, qa_eu and prod. Larger counts are numbered, so 20 gives
// flavor0 to flavor19.
QStringList flavorNames(int count)
{
    const QStringList named = {QStringLiteral("dev"), QStringLiteral("qa_eu"), QStringLiteral("prod")};
    if (count <= named.size())
        return named.mid(named.size() - count);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("flavor%1").arg(i);
    return names;
}

} // namespace

// The project is created once, in initTestCase, and the tests only read its files: the edits work
// on strings and are not written back. The tests therefore don't depend on each other or on their
// order.
class TestXcodeFlavors : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Root of the created project, empty until initTestCase has succeeded. file() and pbxproj()
    // build their paths from it.
    QString m_project;

    QString file(const QString &relative) const { return readFile(m_project + QLatin1Char('/') + relative); }
    QString pbxproj(ApplePlatform platform) const
    {
        return file(folderName(platform) + QStringLiteral("/Runner.xcodeproj/project.pbxproj"));
    }

private Q_SLOTS:
    // Qt Test runs this before the other tests and their _data functions, some of which read the
    // project already. If a check fails here, the tests are skipped.
    void initTestCase()
    {
        // Variables with this prefix in the caller's shell must not reach the child process, or
        // the result could differ between machines. keys() returns its own list, so removing
        // entries inside the loop is fine.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &key : environment.keys()) {
            if (key.startsWith(QLatin1String("VANTELO_FAKE_")))
                environment.remove(key);
        }
        QProcess create;
        create.setProcessEnvironment(environment);
        create.setWorkingDirectory(m_dir.path());
        // Both platforms are asked for because the tests read the ios and the macos folder. The
        // project lands in shop_app below the temporary directory, which is the working directory
        // of the process.
        create.start(QStringLiteral(VANTELO_FAKES_BIN "/flutter"),
                     {QStringLiteral("create"), QStringLiteral("shop_app"), QStringLiteral("--org"),
                      QStringLiteral("com.acme"), QStringLiteral("--platforms=ios,macos"), QStringLiteral("--no-pub")});
        // Also false when the program could not be started, not only after 30 seconds. The exit
        // code means something only once the process has finished, hence the order of the two
        // checks.
        QVERIFY(create.waitForFinished(30000));
        QCOMPARE(create.exitCode(), 0);
        m_project = m_dir.filePath(QStringLiteral("shop_app"));
    }

    // The three names cover the cases of the rule: dev is appended as it is, qa_eu becomes qaEu in
    // the bundle id, and prod adds nothing. The display name keeps the underscore and only gets a
    // capital first letter.
    void flavorsFollowTheSuffixRule()
    {
        const QList<Flavor> flavors =
                flavorsFor(QStringLiteral("shop_app"), QStringLiteral("com.acme.shopApp"),
                           {QStringLiteral("dev"), QStringLiteral("qa_eu"), QStringLiteral("prod")});
        QCOMPARE(flavors.size(), 3);
        QCOMPARE(flavors.at(0).bundleId, QStringLiteral("com.acme.shopApp.dev"));
        QCOMPARE(flavors.at(1).bundleId, QStringLiteral("com.acme.shopApp.qaEu"));
        QCOMPARE(flavors.at(2).bundleId, QStringLiteral("com.acme.shopApp"));
        QCOMPARE(flavors.at(1).displayName, QStringLiteral("Shop App Qa_eu"));
    }

    // Two platforms times three counts make six rows. The platform travels as an int and is cast
    // back in the test.
    void everyListGetsEveryFlavor_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("flavorCount");
        for (const ApplePlatform platform : {ApplePlatform::ios, ApplePlatform::macos}) {
            for (const int count : {1, 3, 20}) {
                QTest::addRow("%s, %d flavors", qPrintable(folderName(platform)), count) << int(platform) << count;
            }
        }
    }
    // Compares the edited project with the original in both directions: what was added must match
    // the flavors exactly, and what was there must remain.
    void everyListGetsEveryFlavor()
    {
        QFETCH(int, platform);
        QFETCH(int, flavorCount);
        const auto apple = ApplePlatform(platform);
        const QString before = pbxproj(apple);
        const QList<Flavor> flavors =
                flavorsFor(QStringLiteral("shop_app"), QStringLiteral("com.acme.shopApp"), flavorNames(flavorCount));
        const QString plain = plainDisplayName(apple, QStringLiteral("shop_app"));
        const QString after = addFlavorConfigurations(before, flavors, plain);

        // The same choices give the same bytes, and a second run adds nothing.
        QCOMPARE(addFlavorConfigurations(before, flavors, plain), after);
        QCOMPARE(addFlavorConfigurations(after, flavors, plain), after);

        const Objects original(before);
        const Objects edited(after);
        // Every object id: 24 hexadecimal digits, defined once (a parser would fold repeats).
        static const QRegularExpression definition(QStringLiteral("^\\t\\t([0-9A-Za-z]+) (?:/\\*[^*]*\\*/ )?= \\{"),
                                                   QRegularExpression::MultilineOption);
        QSet<QString> ids;
        // The pattern takes two-tab lines only, the depth of the object entries, so nested
        // dictionaries such as buildSettings don't match. It accepts any letters and digits on
        // purpose: a malformed id is captured and then fails the strict check, instead of being
        // passed over.
        for (auto it = definition.globalMatch(after); it.hasNext();) {
            const QString id = it.next().captured(1);
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{24}$")).match(id).hasMatch(), qPrintable(id));
            QVERIFY2(!ids.contains(id), qPrintable(id));
            ids.insert(id);
        }
        // Ties the text search to the parser: if the pattern missed an object, the counts would
        // differ.
        QCOMPARE(ids.size(), edited.byId.size());
        // Each flavor adds three configurations to each list. With 3 flavors and the 3 lists of
        // iOS that is 27 new objects; with 20 flavors and the 4 lists of macOS it is 240.
        QCOMPARE(edited.byId.size(), original.byId.size() + 3 * flavorCount * original.lists.size());

        QCOMPARE(edited.lists.size(), apple == ApplePlatform::ios ? 3 : 4);
        const Node *runnerList = edited.listOfTarget(QStringLiteral("Runner"));
        const Node *testsList = edited.listOfTarget(QStringLiteral("RunnerTests"));
        // With a null pointer here the address comparisons below would simply not match, and the
        // checks on the flavor's own settings would be skipped.
        QVERIFY(runnerList && testsList);
        for (int i = 0; i < edited.lists.size(); ++i) {
            const Node &list = *edited.lists.at(i);
            // The original names come first, then the three of each flavor in the order of the
            // flavors: for dev these are Debug-dev, Profile-dev and Release-dev.
            QStringList expected = original.names(*original.lists.at(i));
            for (const Flavor &flavor : flavors) {
                for (const char *base : {"Debug", "Profile", "Release"})
                    expected << QStringLiteral("%1-%2").arg(QLatin1String(base), flavor.name);
            }
            QCOMPARE(edited.names(list), expected);

            for (const Flavor &flavor : flavors) {
                for (const char *base : {"Debug", "Profile", "Release"}) {
                    // The name comparison above has already shown that this configuration exists,
                    // so the pointer can be used unchecked.
                    const Node *copy = edited.configuration(list, QStringLiteral("%1-%2").arg(QLatin1String(base), flavor.name));
                    const Node *source = original.configuration(*original.lists.at(i), QLatin1String(base));
                    // The same base configuration file and settings, but for the flavor's own.
                    QCOMPARE(copy->text(u"baseConfigurationReference"), source->text(u"baseConfigurationReference"));
                    // take() checks a setting and removes it in one go, so whatever is left must
                    // equal the source. The display name isn't removed from kept, because the
                    // source comes from the unedited project and must not have it. Lists of
                    // neither Runner nor RunnerTests get no allowance at all.
                    QMap<QString, QString> settings = settingsOf(*copy);
                    QMap<QString, QString> kept = settingsOf(*source);
                    if (&list == runnerList) {
                        QCOMPARE(settings.take(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER")), flavor.bundleId);
                        QCOMPARE(settings.take(QLatin1String(kDisplayNameSetting)), flavor.displayName);
                        kept.remove(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"));
                    } else if (&list == testsList) {
                        // The test bundle follows its app: com.acme.shopApp.dev.RunnerTests for
                        // dev, com.acme.shopApp.RunnerTests for prod.
                        QCOMPARE(settings.take(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER")),
                                 flavor.bundleId + QStringLiteral(".RunnerTests"));
                        kept.remove(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER"));
                    }
                    QCOMPARE(settings, kept);
                }
            }
        }
        // Runner's own configurations keep their id and get the plain name.
        for (const char *base : {"Debug", "Profile", "Release"}) {
            const QMap<QString, QString> settings = settingsOf(*edited.configuration(*runnerList, QLatin1String(base)));
            QCOMPARE(settings.value(QLatin1String(kDisplayNameSetting)), plain);
        }
        // Only additions: every line of the original is still there, in order.
        QStringList remaining = before.split(QLatin1Char('\n'));
        // Walks the new text once and drops the next original line whenever it turns up. Added
        // lines are passed over. If an original line was changed or moved up, the walk stays stuck
        // on it, and the failure output starts with that line.
        for (const QString &line : after.split(QLatin1Char('\n'))) {
            if (!remaining.isEmpty() && remaining.first() == line)
                remaining.removeFirst();
        }
        QCOMPARE(remaining, QStringList());
    }

    void projectFactsComeFromTheProject()
    {
        const ProjectFacts ios = readProjectFacts(pbxproj(ApplePlatform::ios), ApplePlatform::ios);
        QCOMPARE(ios.deploymentTarget, QStringLiteral("12.0"));
        const ProjectFacts macos = readProjectFacts(pbxproj(ApplePlatform::macos), ApplePlatform::macos);
        QCOMPARE(macos.deploymentTarget, QStringLiteral("10.14"));
        for (const auto &[platform, facts] : {std::pair{ApplePlatform::ios, ios}, std::pair{ApplePlatform::macos, macos}}) {
            const Objects objects(pbxproj(platform));
            // An id the project doesn't define gives null here. The checks after it make sure the
            // id belongs to the app's native target and not to RunnerTests.
            const Node *runner = objects.byId.value(facts.runnerTargetId);
            QVERIFY(runner);
            QCOMPARE(runner->text(u"isa"), QStringLiteral("PBXNativeTarget"));
            QCOMPARE(runner->text(u"name"), QStringLiteral("Runner"));
        }
    }

    void unreadableProjectsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString real = pbxproj(ApplePlatform::ios);
        QTest::newRow("not a project") << QStringLiteral("<html>hello</html>") << QStringLiteral("text after the end");
        QTest::newRow("truncated") << real.left(real.size() / 2) << QStringLiteral("Not a readable Xcode project");
        QTest::newRow("unterminated comment") << QStringLiteral("{ a = /* b; }") << QStringLiteral("never ends");
        QTest::newRow("empty") << QString() << QStringLiteral("a value expected");
        // The nesting limit must stop this one; the message tells it apart from a text that merely
        // ends too early.
        QTest::newRow("too deep") << QString(200, QLatin1Char('(')) << QStringLiteral("deeper than");
        QTest::newRow("no objects") << QStringLiteral("{ rootObject = X; }") << QStringLiteral("no objects");
        // replace() edits in place, so this row and the next two work on copies and leave the real
        // text intact.
        QTest::newRow("no lists") << QString(real).replace(QStringLiteral("isa = XCConfigurationList"),
                                                           QStringLiteral("isa = XCSomethingElse"))
                                  << QStringLiteral("no build configuration lists");
        // The semicolon in the pattern keeps RunnerTests unchanged, so only the app target goes
        // missing.
        QTest::newRow("no Runner") << QString(real).replace(QStringLiteral("name = Runner;"), QStringLiteral("name = App;"))
                                   << QStringLiteral("no Runner target");
        QTest::newRow("a list without Profile")
                << QString(real).replace(QStringLiteral("name = Profile;"), QStringLiteral("name = Staging;"))
                << QStringLiteral("has no Profile configuration");
    }
    void unreadableProjectsAreRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QList<Flavor> flavors = flavorsFor(QStringLiteral("shop_app"), QStringLiteral("com.acme.shopApp"),
                                                 {QStringLiteral("dev")});
        // Written out as try and catch because the message matters too: each row must fail for its
        // own reason. The text is matched as a part, so the message may say more around it.
        try {
            addFlavorConfigurations(text, flavors, QStringLiteral("Shop App"));
            QFAIL("accepted");
        } catch (const FormatException &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void schemesNameTheFlavorsConfigurations_data()
    {
        QTest::addColumn<int>("platform");
        QTest::newRow("ios") << int(ApplePlatform::ios);
        QTest::newRow("macos") << int(ApplePlatform::macos);
    }
    void schemesNameTheFlavorsConfigurations()
    {
        QFETCH(int, platform);
        const auto apple = ApplePlatform(platform);
        const QString runner =
                file(folderName(apple) + QStringLiteral("/Runner.xcodeproj/xcshareddata/xcschemes/Runner.xcscheme"));
        // The id is made up, so finding it in the result proves that the argument was written and
        // not the id the file had before.
        const QString scheme = flavorScheme(runner, QStringLiteral("qa_eu"), QStringLiteral("0123456789ABCDEF01234567"));

        QXmlStreamReader reader(scheme);
        QMap<QString, QString> configurations;
        QStringList targets;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto attributes = reader.attributes();
            // BuildAction is left out because it names no configuration. Any other action counts,
            // so one that was not rewritten shows up in the comparison with its old value.
            if (reader.name().endsWith(u"Action") && reader.name() != u"BuildAction")
                configurations.insert(reader.name().toString(), attributes.value(QLatin1String("buildConfiguration")).toString());
            // References to RunnerTests are not collected, as they must not get the id of the app
            // target.
            if (reader.name() == u"BuildableReference" && attributes.value(QLatin1String("BlueprintName")) == u"Runner")
                targets << attributes.value(QLatin1String("BlueprintIdentifier")).toString();
        }
        // The loop also ends at the first XML error, so a broken scheme has to be told apart from
        // a complete one here.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        const QMap<QString, QString> expected = {
                {QStringLiteral("LaunchAction"), QStringLiteral("Debug-qa_eu")},
                {QStringLiteral("TestAction"), QStringLiteral("Debug-qa_eu")},
                {QStringLiteral("AnalyzeAction"), QStringLiteral("Debug-qa_eu")},
                {QStringLiteral("ProfileAction"), QStringLiteral("Profile-qa_eu")},
                {QStringLiteral("ArchiveAction"), QStringLiteral("Release-qa_eu")},
        };
        QCOMPARE(configurations, expected);
        // Without this the loop below would pass on an empty list.
        QVERIFY(!targets.isEmpty());
        for (const QString &target : std::as_const(targets))
            QCOMPARE(target, QStringLiteral("0123456789ABCDEF01234567"));

        QVERIFY_THROWS_EXCEPTION(FormatException, flavorScheme(runner.left(runner.size() / 2), QStringLiteral("dev"),
                                                               QStringLiteral("X")));
        // Being well-formed isn't enough: this scheme has a single action and no reference to a
        // target, and must be refused as well.
        QVERIFY_THROWS_EXCEPTION(FormatException,
                                 flavorScheme(QStringLiteral("<Scheme><LaunchAction buildConfiguration = \"Debug\"/></Scheme>"),
                                              QStringLiteral("dev"), QStringLiteral("X")));
    }

    void infoPlistTakesTheNameFromTheSetting()
    {
        const QString ios = useDisplayNameSetting(file(QStringLiteral("ios/Runner/Info.plist")), ApplePlatform::ios);
        QVERIFY(ios.contains(QStringLiteral("<key>CFBundleDisplayName</key>\n\t<string>$(APP_DISPLAY_NAME)</string>")));
        // The literal name must be gone, which shows that the value was replaced and not just
        // joined by a second one.
        QVERIFY(!ios.contains(QStringLiteral("Shop App")));
        const QString macos = useDisplayNameSetting(file(QStringLiteral("macos/Runner/Info.plist")), ApplePlatform::macos);
        QVERIFY(macos.contains(QStringLiteral("<key>CFBundleName</key>\n\t<string>$(APP_DISPLAY_NAME)</string>")));
        // A plist without the key gets it.
        const QString bare = QStringLiteral("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n</dict>\n</plist>\n");
        QVERIFY(useDisplayNameSetting(bare, ApplePlatform::ios)
                        .contains(QStringLiteral("<dict>\n\t<key>CFBundleDisplayName</key>\n\t<string>$(APP_DISPLAY_NAME)</string>\n</dict>")));
        QVERIFY_THROWS_EXCEPTION(FormatException, useDisplayNameSetting(QStringLiteral("<dict><key>"), ApplePlatform::ios));
    }

    void podfileMapsEveryFlavorConfiguration_data()
    {
        QTest::addColumn<int>("platform");
        QTest::addColumn<QString>("deploymentTarget");
        QTest::addColumn<QString>("platformLine");
        QTest::newRow("ios") << int(ApplePlatform::ios) << "13.0" << "platform :ios, '13.0'";
        QTest::newRow("macos") << int(ApplePlatform::macos) << "10.14" << "platform :osx, '10.14'";
        // A version read from a file never goes into Ruby code unchecked.
        QTest::newRow("hostile version") << int(ApplePlatform::ios) << "12.0'\nsystem('rm -rf /')#"
                                         << "platform :ios, '12.0'";
        // Without a version the Podfile falls back to a default, 10.14 for macOS.
        QTest::newRow("no version") << int(ApplePlatform::macos) << "" << "platform :osx, '10.14'";
    }
    void podfileMapsEveryFlavorConfiguration()
    {
        QFETCH(int, platform);
        QFETCH(QString, deploymentTarget);
        QFETCH(QString, platformLine);
        const QString text = podfile(ApplePlatform(platform), deploymentTarget, {QStringLiteral("dev"), QStringLiteral("prod")});
        // The platform must be a whole line of its own, at the start or further down. A
        // commented-out line, or one with more text after the version, doesn't count.
        QVERIFY2(text.contains(QLatin1Char('\n') + platformLine + QLatin1Char('\n')) || text.startsWith(platformLine + '\n'),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("system(")));
        // Compared as one block, so order matters as well: the plain configurations first, then
        // each flavor. Debug maps to :debug, Profile and Release to :release. CocoaPods takes a
        // configuration it isn't told about for a release one, so Debug-dev has to be listed.
        QVERIFY(text.contains(QStringLiteral("project 'Runner', {\n  'Debug' => :debug,\n  'Profile' => :release,\n"
                                             "  'Release' => :release,\n  'Debug-dev' => :debug,\n"
                                             "  'Profile-dev' => :release,\n  'Release-dev' => :release,\n"
                                             "  'Debug-prod' => :debug,\n  'Profile-prod' => :release,\n"
                                             "  'Release-prod' => :release,\n}\n")));
        QVERIFY(text.contains(ApplePlatform(platform) == ApplePlatform::ios ? QStringLiteral("flutter_install_all_ios_pods")
                                                                            : QStringLiteral("flutter_install_all_macos_pods")));
    }

    void valuesAreQuotedAsXcodeWritesThem_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare id") << "com.acme.shopApp" << "com.acme.shopApp";
        // Letters, digits and dots stay bare, but a single hyphen is enough to need quotes, so
        // every flavor configuration name is written quoted.
        QTest::newRow("hyphen") << "Debug-dev" << "\"Debug-dev\"";
        QTest::newRow("blank") << "Shop App Dev" << "\"Shop App Dev\"";
        QTest::newRow("variable") << "$(PRODUCT_NAME)" << "\"$(PRODUCT_NAME)\"";
        // The five characters a"b\c become nine: the quote and the backslash each get a backslash
        // in front, and quotes go around the whole.
        QTest::newRow("quote and backslash") << "a\"b\\c" << "\"a\\\"b\\\\c\"";
        // Without quotes nothing would stand between the equals sign and the semicolon.
        QTest::newRow("empty") << "" << "\"\"";
    }
    void valuesAreQuotedAsXcodeWritesThem()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        QCOMPARE(Pbxproj::quoted(value), written);
        // And read back as they were.
        QCOMPARE(Pbxproj::parse(QStringLiteral("{ k = %1; }").arg(written)).text(u"k"), value);
    }
};

// Runs without a GUI application, so no display is needed. The moc file has to be included after
// the class because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestXcodeFlavors)
#include "tst_xcode_flavors.moc"
