// Presets: the document, the forgiving reader, the SDK check against a
// catalogue, and the folder of named presets with hostile names.
#include "app/core/utils/exceptions.h"
#include "app/data/models/preset.h"
#include "app/data/providers/preset_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

ProjectConfig fullConfig()
{
    ProjectConfig config;
    config.projectName = QStringLiteral("shop");
    config.packageName = QStringLiteral("com.acme.shop");
    config.projectPath = QStringLiteral("/home/ada/projects");
    config.appLogoPath = QStringLiteral("/home/ada/logo.png");
    config.platforms = {PlatformType::web, PlatformType::mobile};
    config.flutterVersion = QStringLiteral("3.24.0");
    config.dartSdkVersion = QStringLiteral("3.5.0");
    config.architecture = ArchitectureType::riverpod;
    config.customPackages = {QStringLiteral("http: ^1.2.0"), QStringLiteral("dio: ^5.4.0")};
    config.architecturePackageVersions = {{QStringLiteral("flutter_riverpod"), QStringLiteral("^2.5.1")}};
    config.useFlavors = true;
    config.flavorNames = {QStringLiteral("dev"), QStringLiteral("qa"), QStringLiteral("prod")};
    config.ideOption = IDEOption::cursor;
    return config;
}

Release release(const char *channel, const char *version, const char *dart)
{
    Release r;
    r.channel = QLatin1String(channel);
    r.version = QLatin1String(version);
    r.dartSdkVersion = QLatin1String(dart);
    return r;
}

const QList<Release> kCatalogue = {release("stable", "3.24.0", "3.5.0"), release("beta", "3.25.0-0.1.pre", "3.6.0"),
                                   release("stable", "3.22.2", "3.4.3")};

} // namespace

class TestPresets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savedPresetRestoresEverythingButTheProject()
    {
        const ProjectConfig original = fullConfig();
        const QByteArray document = Preset::toJson(original);
        const auto json = nlohmann::json::parse(document.toStdString());
        for (const char *key : {"projectName", "projectPath", "packageName", "appLogoPath"})
            QVERIFY2(!json.contains(key), key);
        QCOMPARE(json.at("packagePrefix"), "com.acme");
        QCOMPARE(json.at("ideOption"), "cursor");

        const PresetLoad loaded = Preset::read(document, kCatalogue);
        QCOMPARE(loaded.skipped, QStringList());
        QCOMPARE(loaded.packagePrefix, QStringLiteral("com.acme"));
        QVERIFY(loaded.config.projectName.isEmpty() && loaded.config.projectPath.isEmpty());

        // A project the user has started: its own name, folder and logo stay.
        ProjectConfig target;
        target.projectName = QStringLiteral("orders");
        target.projectPath = QStringLiteral("/work/orders");
        target.appLogoPath = QStringLiteral("/work/icon.png");
        Preset::applyTo(target, loaded);
        ProjectConfig expected = original;
        expected.projectName = QStringLiteral("orders");
        expected.projectPath = QStringLiteral("/work/orders");
        expected.appLogoPath = QStringLiteral("/work/icon.png");
        expected.packageName = QStringLiteral("com.acme.orders");
        QCOMPARE(QByteArray::fromStdString(target.toJson().dump()), QByteArray::fromStdString(expected.toJson().dump()));
        QCOMPARE(target.ideOption, IDEOption::cursor); // not part of toJson
    }

    void applyingKeepsThePackageNameWithoutPrefixOrName()
    {
        PresetLoad noPrefix = Preset::read(R"({"platforms":["PlatformType.web"]})");
        ProjectConfig typed;
        typed.projectName = QStringLiteral("shop");
        typed.packageName = QStringLiteral("org.mine.shop");
        Preset::applyTo(typed, noPrefix);
        QCOMPARE(typed.packageName, QStringLiteral("org.mine.shop"));
        QCOMPARE(typed.platforms, QList<PlatformType>{PlatformType::web});

        ProjectConfig unnamed;
        Preset::applyTo(unnamed, Preset::read(R"({"packagePrefix":"com.acme"})"));
        QVERIFY(unnamed.packageName.isEmpty()); // no "com.acme." before a name exists
    }

    // Each faulty setting is left out with its reason; the rest of the document loads.
    void skipsWhatIsNotValid_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("skipped");
        QTest::addColumn<QByteArray>("kept"); // settings as the loaded preset writes them again

        QTest::newRow("unknown key") << QByteArray(R"({"colour":"blue","useFlavors":true})")
                                     << QStringList{R"(Skipped "colour": not a preset setting)"}
                                     << QByteArray(R"({"useFlavors":true})");
        QTest::newRow("flag as text") << QByteArray(R"({"useFlavors":"yes","architecture":"ArchitectureType.bloc"})")
                                      << QStringList{R"(Skipped "useFlavors": true or false expected)"}
                                      << QByteArray(R"({"useFlavors":false,"architecture":"ArchitectureType.bloc"})");
        QTest::newRow("text as list") << QByteArray(R"({"customPackages":"http: ^1.0.0"})")
                                      << QStringList{R"(Skipped "customPackages": a list of texts expected)"}
                                      << QByteArray(R"({"customPackages":[]})");
        QTest::newRow("number in a list") << QByteArray(R"({"platforms":["PlatformType.web",3]})")
                                          << QStringList{R"(Skipped "platforms": a list of texts expected)"}
                                          << QByteArray(R"({"platforms":[]})");
        QTest::newRow("unknown platform") << QByteArray(R"({"platforms":["PlatformType.tv","PlatformType.web"]})")
                                          << QStringList{R"(Skipped "platforms": "PlatformType.tv" is not one of its choices)"}
                                          << QByteArray(R"({"platforms":["PlatformType.web"]})");
        QTest::newRow("unknown architecture") << QByteArray(R"({"architecture":"ArchitectureType.mvvm"})")
                                              << QStringList{R"(Skipped "architecture": "ArchitectureType.mvvm" is not one of its choices)"}
                                              << QByteArray(R"({"architecture":"ArchitectureType.none"})");
        QTest::newRow("unknown IDE") << QByteArray(R"({"ideOption":"emacs"})")
                                     << QStringList{R"(Skipped "ideOption": "emacs" is not one of its choices)"}
                                     << QByteArray(R"({"ideOption":"auto"})");
        QTest::newRow("bad prefix") << QByteArray(R"({"packagePrefix":"Com.Acme"})")
                                    << QStringList{R"(Skipped "packagePrefix": "Com.Acme" is not a package prefix such as com.example)"}
                                    << QByteArray(R"({"packagePrefix":""})");
        QTest::newRow("one project's settings")
            << QByteArray(R"({"projectName":"shop","projectPath":"/tmp","features":[],"format":1})")
            << QStringList{R"(Skipped "projectName": it belongs to one project, not to a preset)",
                           R"(Skipped "projectPath": it belongs to one project, not to a preset)"}
            << QByteArray("{}");
        QTest::newRow("flavor named like a keyword")
            << QByteArray(R"({"useFlavors":true,"flavorNames":["dev","class"]})")
            << QStringList{R"(Skipped "flavorNames": "class" is a reserved word in Dart)"}
            << QByteArray(R"({"useFlavors":true,"flavorNames":["dev","staging","prod"]})");
        QTest::newRow("one bad package among good ones")
            << QByteArray(R"({"customPackages":["http: ^1.2.0","bad name: 1.0","dio:^5.0.0"]})")
            << QStringList{R"(Skipped "customPackages › bad name: 1.0": )"}
            << QByteArray(R"({"customPackages":["http: ^1.2.0","dio: ^5.0.0"]})");
        QTest::newRow("hostile key shown short on one line")
            << QByteArray("{\"a\\nb" + QByteArray(100, 'x') + "\":1}")
            << QStringList{QStringLiteral("Skipped \"a b%1…\": not a preset setting").arg(QString(37, QLatin1Char('x')))}
            << QByteArray("{}");
    }

    void skipsWhatIsNotValid()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, skipped);
        QFETCH(QByteArray, kept);
        const PresetLoad loaded = Preset::read(document);
        QCOMPARE(loaded.skipped.size(), skipped.size());
        for (qsizetype i = 0; i < skipped.size(); ++i) // a reason from elsewhere is matched by its start
            QVERIFY2(loaded.skipped.at(i).startsWith(skipped.at(i)), qPrintable(loaded.skipped.at(i)));
        ProjectConfig config = loaded.config;
        config.packageName = Preset::packageNameFor(loaded.packagePrefix, QStringLiteral("x"));
        const auto written = nlohmann::json::parse(Preset::toJson(config).toStdString());
        const auto expected = nlohmann::json::parse(kept.toStdString());
        for (const auto &[key, value] : expected.items())
            QVERIFY2(written.at(key) == value, qPrintable(QString::fromStdString(key + " = " + written.at(key).dump())));
    }

    void manyFaultsAreListedBriefly()
    {
        nlohmann::json document;
        for (int i = 0; i < 500; ++i)
            document["unknown" + std::to_string(i)] = i;
        const PresetLoad loaded = Preset::read(QByteArray::fromStdString(document.dump()));
        QCOMPARE(loaded.skipped.size(), 21);
        QCOMPARE(loaded.skipped.last(), QStringLiteral("…and 480 more"));
    }

    void flutterVersionIsCheckedAgainstTheCatalogue_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("dart");
        QTest::addColumn<QString>("expectedVersion");
        QTest::addColumn<QString>("expectedDart");
        QTest::addColumn<QString>("skipped");
        // The catalogue's Dart version wins over the one the preset remembered.
        QTest::newRow("stable") << "3.22.2" << "9.9.9" << "3.22.2" << "3.4.3" << "";
        QTest::newRow("gone") << "2.0.0" << "2.12.0" << "" << ""
                              << R"(Skipped "flutterVersion": 2.0.0 is not a stable release in the catalogue)";
        QTest::newRow("beta only") << "3.25.0-0.1.pre" << "3.6.0" << "" << ""
                                   << R"(Skipped "flutterVersion": 3.25.0-0.1.pre is not a stable release in the catalogue)";
        QTest::newRow("none chosen") << "" << "" << "" << "" << "";
    }

    void flutterVersionIsCheckedAgainstTheCatalogue()
    {
        QFETCH(QString, version);
        QFETCH(QString, dart);
        QFETCH(QString, expectedVersion);
        QFETCH(QString, expectedDart);
        QFETCH(QString, skipped);
        const QByteArray document = QStringLiteral(R"({"flutterVersion":"%1","dartSdkVersion":"%2"})")
                                        .arg(version, dart)
                                        .toUtf8();
        const PresetLoad loaded = Preset::read(document, kCatalogue);
        QCOMPARE(loaded.config.flutterVersion, expectedVersion);
        QCOMPARE(loaded.config.dartSdkVersion, expectedDart);
        QCOMPARE(loaded.skipped, skipped.isEmpty() ? QStringList() : QStringList{skipped});

        // Without a catalogue nothing is judged.
        const PresetLoad unchecked = Preset::read(document);
        QCOMPARE(unchecked.config.flutterVersion, version);
        QCOMPARE(unchecked.config.dartSdkVersion, dart);
        QVERIFY(unchecked.skipped.isEmpty());
    }

    // The choice is kept, not the version that Flutter had when the preset was saved.
    void theFlutterOnPathIsKeptAsAChoice()
    {
        ProjectConfig onPath = fullConfig();
        onPath.flutterVersion.clear();
        onPath.dartSdkVersion = QStringLiteral("3.5.3");
        onPath.flutterOnPath = true;
        const QByteArray document = Preset::toJson(onPath);
        const auto json = nlohmann::json::parse(document.toStdString());
        QCOMPARE(json.at("flutterVersion"), "path");
        QCOMPARE(json.at("dartSdkVersion"), "");

        const PresetLoad loaded = Preset::read(document, kCatalogue);
        QCOMPARE(loaded.skipped, QStringList());
        ProjectConfig target = fullConfig(); // had 3.24.0 chosen
        Preset::applyTo(target, loaded);
        QVERIFY(target.flutterOnPath);
        QVERIFY(target.flutterVersion.isEmpty());
        QVERIFY(target.dartSdkVersion.isEmpty());

        // A preset with a version takes the PATH choice back.
        Preset::applyTo(target, Preset::read(Preset::toJson(fullConfig()), kCatalogue));
        QVERIFY(!target.flutterOnPath);
        QCOMPARE(target.flutterVersion, QStringLiteral("3.24.0"));
    }

    // Offline nothing vouches for the version, and FVM gets it as an argument.
    void aFlutterVersionThatIsNoVersionIsSkippedEvenOffline_data()
    {
        QTest::addColumn<QString>("version");
        QTest::newRow("an option") << "--help";
        QTest::newRow("parent folders") << "../../x";
        QTest::newRow("command substitution") << "$(touch /tmp/x)";
    }

    void aFlutterVersionThatIsNoVersionIsSkippedEvenOffline()
    {
        QFETCH(QString, version);
        const PresetLoad loaded = Preset::read(
            QByteArray::fromStdString(nlohmann::json{{"flutterVersion", version.toStdString()}}.dump()));
        QVERIFY(loaded.config.flutterVersion.isEmpty());
        QCOMPARE(loaded.skipped,
                 QStringList{QStringLiteral(R"(Skipped "flutterVersion": "%1" is not a Flutter version such as 3.24.3)")
                                 .arg(version)});
    }

    void refusesWhatIsNoPreset_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("message");
        QTest::newRow("over 1 MB") << QByteArray("{}") + QByteArray(Preset::kMaximumSize, ' ')
                                   << "the preset is larger than 1024 KB";
        QTest::newRow("nested deeply") << QByteArray(R"({"a":)") + QByteArray(100000, '[') << "the preset nests too deeply";
        QTest::newRow("not JSON") << QByteArray("platforms: [web]") << "the preset is not valid JSON";
        QTest::newRow("a list") << QByteArray(R"(["PlatformType.web"])") << "the preset is not a JSON object";
    }

    void refusesWhatIsNoPreset()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, message);
        try {
            Preset::read(document);
            QFAIL("read a document that is no preset");
        } catch (const FormatException &error) {
            QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
        }

        // From a file the message names the file.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(document);
        file.close();
        try {
            Preset::load(path);
            QFAIL("loaded a file that is no preset");
        } catch (const Exception &error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("Could not read the preset %1: %2").arg(path, message)),
                     qPrintable(error.message()));
        }
    }

    // Names become file names: whatever is typed, the file lands in the folder,
    // under a name every system accepts.
    void hostileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved"); // empty: refused

        QTest::newRow("plain") << "Team mobile app" << "Team mobile app";
        QTest::newRow("unicode") << "Équipe 名前 ☕" << "Équipe 名前 ☕";
        QTest::newRow("parent folders") << "../../etc/passwd" << "etc passwd";
        QTest::newRow("windows parents") << "..\\..\\Windows\\win.ini" << "Windows win.ini";
        QTest::newRow("absolute") << "/tmp/x" << "tmp x";
        QTest::newRow("dot dot") << ".." << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("blank") << "  \t " << "";
        QTest::newRow("hidden file") << ".bashrc" << "bashrc";
        QTest::newRow("trailing dots") << "release..." << "release";
        QTest::newRow("reserved characters") << "a<b>c:d\"e|f?g*h" << "a b c d e f g h";
        QTest::newRow("line breaks") << "one\ntwo\r\nthree" << "one two three";
        QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("x") << "x";
        QTest::newRow("right-to-left override") << "evil\u202Egnp.exe" << "evil gnp.exe";
        QTest::newRow("device") << "CON" << "_CON";
        QTest::newRow("device with extension") << "nul.txt" << "_nul.txt";
        QTest::newRow("printer port") << "lpt9" << "_lpt9";
        QTest::newRow("not a device") << "COM10" << "COM10";
        QTest::newRow("long") << QString(300, QLatin1Char('a')) << QString(80, QLatin1Char('a'));
        QTest::newRow("long, pair at the cut") << QString(79, QLatin1Char('a')) + QStringLiteral("😀😀")
                                               << QString(79, QLatin1Char('a'));
        QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD800) << "a";
    }

    void hostileNamesStayInTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        QCOMPARE(PresetStore::sanitizeName(name), saved);

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("presets"));
        const PresetStore store(folder);
        if (saved.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(Exception, store.save(name, fullConfig()));
            QVERIFY(!QFileInfo::exists(folder) || QDir(folder).isEmpty());
            return;
        }
        QCOMPARE(store.save(name, fullConfig()), saved);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("presets")});
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{saved + QStringLiteral(".json")});
        QVERIFY(store.contains(name));
        QCOMPARE(store.load(name).packagePrefix, QStringLiteral("com.acme"));
    }

    void storeListsReplacesAndLoadsByName()
    {
        QTemporaryDir dir;
        const PresetStore store(dir.filePath(QStringLiteral("config/presets")));
        QVERIFY(store.list().isEmpty()); // no folder yet

        ProjectConfig first = fullConfig();
        store.save(QStringLiteral("beta"), first);
        store.save(QStringLiteral("Alpha"), first);
        ProjectConfig second = fullConfig();
        second.architecture = ArchitectureType::bloc;
        store.save(QStringLiteral("beta"), second);
        // Something else in the folder is no preset.
        QFile other(QDir(store.folder()).filePath(QStringLiteral("notes.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        QStringList names;
        for (const PresetEntry &entry : store.list()) {
            names << entry.name;
            QCOMPARE(QFileInfo(entry.filePath).absolutePath(), QFileInfo(store.folder()).absoluteFilePath());
        }
        QCOMPARE(names, QStringList({"Alpha", "beta"}));
        QCOMPARE(store.load(QStringLiteral("beta")).config.architecture, ArchitectureType::bloc);
        QVERIFY_THROWS_EXCEPTION(Exception, store.load(QStringLiteral("gamma")));
    }

    void saveFailureIsAClearError()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("presets"));
        QFile file(blocker); // a file where the folder should be
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            PresetStore(blocker).save(QStringLiteral("team"), fullConfig());
            QFAIL("saved into a file");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(blocker), qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestPresets)
#include "tst_presets.moc"
