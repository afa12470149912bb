// Whole projects made with fake tools that write what `flutter create` writes,
// judged as a Flutter developer would: every file parses with the real
// grammars, every import is declared and used, the app id is the one typed,
// the versions fit the SDK, and no SDK pin is left outside the project.

#include "app/core/registry/service_registry.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/app_id_editor.h"
#include "app/data/services/generator/package_versions.h"
#include "app/data/services/project_generator_service.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace vantelo;

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every package the generator may ask for has an old version that fits
// Dart 3.5 and a newer one that needs Dart 3.7.
const char *const kFittingVersion = "1.2.0";
const char *const kTooNewVersion = "9.0.0";

std::string packageDocument(const std::string &name)
{
    nlohmann::json document = {
            {"name", name},
            {"latest", {{"version", kTooNewVersion}, {"pubspec", {{"name", name}, {"environment", {{"sdk", "^3.7.0"}}}}}}},
            {"versions",
             nlohmann::json::array(
                     {{{"version", "0.9.0"}, {"pubspec", {{"name", name}, {"environment", {{"sdk", ">=2.12.0 <3.0.0"}}}}}},
                      {{"version", kFittingVersion},
                       {"pubspec", {{"name", name}, {"environment", {{"sdk", ">=3.0.0 <4.0.0"}}}}}},
                      {{"version", kTooNewVersion},
                       {"pubspec", {{"name", name}, {"environment", {{"sdk", "^3.7.0"}}}}}}})}};
    return document.dump();
}

QList<PlatformType> platformMix(int index)
{
    // The seven non-empty mixes of the three groups.
    const int mask = index % 7 + 1;
    QList<PlatformType> platforms;
    if (mask & 1)
        platforms << PlatformType::mobile;
    if (mask & 2)
        platforms << PlatformType::desktop;
    if (mask & 4)
        platforms << PlatformType::web;
    return platforms;
}

// The keys of a block-style YAML mapping: the top level, or the children of
// one top-level key. A line that is neither a key, a value under one, a
// comment nor blank fails the test, as would a tab in the indentation.
QStringList yamlKeys(const QString &text, const QString &section = {})
{
    static const QRegularExpression keyLine(QStringLiteral("^( *)([^\\s:#'\"\\[\\]{}&*!|>%@`,-][^:]*):(?: |$)"));
    QStringList keys;
    QString top;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('\t'))) {
            QTest::qFail(qPrintable(QStringLiteral("tab in: ") + line), __FILE__, __LINE__);
            return {};
        }
        const auto match = keyLine.match(line);
        const qsizetype spaces = match.hasMatch() ? match.capturedLength(1) : line.indexOf(trimmed.at(0));
        if (spaces == 0) {
            if (!match.hasMatch()) {
                QTest::qFail(qPrintable(QStringLiteral("not a key: ") + line), __FILE__, __LINE__);
                return {};
            }
            top = match.captured(2);
            if (section.isEmpty())
                keys << top;
        } else if (!section.isEmpty() && top == section && spaces == 2) {
            if (!match.hasMatch()) {
                QTest::qFail(qPrintable(QStringLiteral("not a key: ") + line), __FILE__, __LINE__);
                return {};
            }
            keys << match.captured(2);
        }
    }
    return keys;
}

// A registry gone wrong: versions with line breaks, colons and comments, and
// one sound version that fits Dart 3.5.
std::string hostilePackageDocument(const std::string &name)
{
    const auto entry = [&name](const char *version) {
        return nlohmann::json{{"version", version},
                              {"pubspec", {{"name", name}, {"environment", {{"sdk", ">=3.0.0 <4.0.0"}}}}}};
    };
    return nlohmann::json{{"name", name},
                          {"latest", {{"version", "9.0.0\nflutter: any"}}},
                          {"versions", nlohmann::json::array({entry("1.1.0"), entry("2.0.0\n  evil: 1"),
                                                              entry("3.0.0 # comment"), entry("4.0.0: x"),
                                                              entry("5.0.0\r\nname: other")})}}
        .dump();
}

} // namespace

class TestGeneratedProjects : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_parent;
    QByteArray m_oldPath;
    test::TestServer m_registry;
    QStringList m_projects;

private Q_SLOTS:
    void initTestCase()
    {
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        qputenv("VANTELO_FAKE_LOG", m_root.filePath(QStringLiteral("calls.log")).toUtf8());
        for (const char *name : {"VANTELO_FAKE_FAIL", "VANTELO_FAKE_FVM_VERSIONS", "VANTELO_FAKE_GRADLE",
                                 "VANTELO_FAKE_BLOCK_PATH", "VANTELO_FAKE_ANDROID_LANGUAGE"})
            qunsetenv(name);
        qputenv("VANTELO_FAKE_FVM_VERSIONS", "3.24.3");

        m_registry.routes().Get(R"(/api/packages/([a-z0-9_]+))",
                                [](const httplib::Request &request, httplib::Response &response) {
                                    response.set_content(packageDocument(request.matches[1]), "application/json");
                                });
        m_registry.start();
        ServiceRegistry::instance().put(std::make_shared<FlutterPackagesProvider>(m_registry.url() + "/api"));
    }
    void cleanupTestCase()
    {
        ServiceRegistry::instance().clear();
        qputenv("PATH", m_oldPath);
    }

    void projectIsSound_data()
    {
        QTest::addColumn<int>("architecture");
        QTest::addColumn<bool>("flavors");
        QTest::addColumn<QString>("gradle");
        QTest::addColumn<int>("mix");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("flutterVersion");
        QTest::addColumn<bool>("starterTemplate");

        int row = 0;
        for (const ArchitectureType architecture : kAllArchitectures) {
            for (const bool flavors : {false, true}) {
                for (const char *gradle : {"kotlin", "groovy"}) {
                    // Every other row names its package, every third pins a version with FVM.
                    const QString package = row % 2 == 0 ? QStringLiteral("com.acme.store") : QString();
                    const QString version = row % 3 == 0 ? QStringLiteral("3.24.3") : QString();
                    const QString name = QStringLiteral("%1 %2 %3 mix%4")
                                                 .arg(enumName(architecture), flavors ? "flavors" : "plain", gradle)
                                                 .arg(row % 7 + 1);
                    QTest::newRow(qPrintable(name)) << int(architecture) << flavors << QString::fromLatin1(gradle)
                                                    << row << package << version << false;
                    ++row;
                }
            }
        }
        QTest::newRow("getx starter, plain") << int(ArchitectureType::getx) << false << "kotlin" << 0
                                             << "com.acme.store" << "" << true;
        QTest::newRow("getx starter, flavors") << int(ArchitectureType::getx) << true << "groovy" << 6 << ""
                                               << "3.24.3" << true;
    }
    void projectIsSound()
    {
        QFETCH(int, architecture);
        QFETCH(bool, flavors);
        QFETCH(QString, gradle);
        QFETCH(int, mix);
        QFETCH(QString, package);
        QFETCH(QString, flutterVersion);
        QFETCH(bool, starterTemplate);

        // Each project in a parent of its own, so a pin left there shows.
        const QString parent = m_root.filePath(QStringLiteral("p%1").arg(m_projects.size()));
        QVERIFY(QDir().mkpath(parent));
        qputenv("VANTELO_FAKE_GRADLE", gradle.toUtf8());
        qputenv("VANTELO_FAKE_ANDROID_LANGUAGE", mix % 4 == 3 ? "java" : "kotlin");
        QFile::remove(m_root.filePath(QStringLiteral("calls.log")));

        ProjectGeneratorService generator;
        generator.updateProjectName(QStringLiteral("shop_app"));
        generator.updatePackageName(package);
        generator.updateProjectPath(parent);
        for (PlatformType platform : platformMix(mix))
            generator.togglePlatform(platform);
        generator.updateArchitecture(ArchitectureType(architecture));
        generator.config().useGetXTemplate = starterTemplate;
        generator.config().useFlavors = flavors;
        if (flavors)
            generator.config().flavorNames = {QStringLiteral("dev"), QStringLiteral("qa"), QStringLiteral("prod")};
        if (!flutterVersion.isEmpty())
            generator.updateFlutterVersion(flutterVersion, QStringLiteral("3.5.3"));
        generator.updateIDEOption(IDEOption::none);

        // The versions of the architecture's packages, as the packages step works them out.
        auto knowing = projectDartSdk(generator.config());
        PackageVersions versions(ServiceRegistry::instance().find<FlutterPackagesProvider>(),
                                 test::waitFor(std::move(knowing)));
        test::waitFor(resolveArchitecturePackages(&generator.config(), &versions));

        QStringList errors;
        connect(&generator, &ProjectGeneratorService::userMessage, this,
                [&errors](const UserMessage &message) { errors << message.text; });
        int completions = 0;
        generator.setCallbacks([&completions] { ++completions; });
        const QString previous = QDir::currentPath();
        if (starterTemplate) {
            // The last place the template is looked for is under the current folder.
            const QString working = m_root.filePath(QStringLiteral("cwd"));
            if (!QFileInfo::exists(working + QStringLiteral("/templates/getx_template"))) {
                QDir().mkpath(working + QStringLiteral("/templates"));
                QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                                           {QStringLiteral("-r"), QStringLiteral(VANTELO_TEMPLATE_DIR),
                                            working + QStringLiteral("/templates/getx_template")}),
                         0);
            }
            QDir::setCurrent(working);
        }
        test::waitFor(generator.createProject());
        QDir::setCurrent(previous);
        QCOMPARE(errors, QStringList());
        QCOMPARE(completions, 1);
        QVERIFY2(!generator.lastReport().hasProblems(), "a clean run reports no problems");

        const QDir project(parent + QStringLiteral("/shop_app"));
        m_projects << project.path();
        const QString calls = readFile(m_root.filePath(QStringLiteral("calls.log")));

        // `flutter create` resolves nothing; the one resolution comes after the manifest is written.
        QVERIFY2(calls.contains(QStringLiteral("\tcreate\tshop_app\t")), qPrintable(calls));
        for (const QString &line : calls.split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("\tcreate\t")))
                QVERIFY2(line.endsWith(QLatin1String("\t--no-pub")), qPrintable(line));
        }

        // No pin outside the project; the project is pinned when a version was chosen.
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral("/.fvmrc")));
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral("/.fvm")));
        QCOMPARE(QFileInfo::exists(project.filePath(QStringLiteral(".fvmrc"))), !flutterVersion.isEmpty());

        // Versions that fit Dart 3.5: never the newest, which needs 3.7.
        const QString manifest = readFile(project.filePath(QStringLiteral("pubspec.yaml")));
        QVERIFY2(!manifest.contains(QLatin1String(kTooNewVersion)), qPrintable(manifest));
        for (const char *tool : {"flutter_lints", "build_runner", "flutter_gen_runner"})
            QVERIFY2(manifest.contains(QStringLiteral("  %1: ^%2\n").arg(QLatin1String(tool), QLatin1String(kFittingVersion))),
                     tool);
        for (const QString &name : requiredPackageNames(ArchitectureType(architecture)))
            QVERIFY2(manifest.contains(QStringLiteral("  %1: %2\n").arg(name, QLatin1String(kFittingVersion))),
                     qPrintable(name));

        // The smoke test fits the app instead of the counter test `flutter create` wrote.
        const QString smoke = readFile(project.filePath(QStringLiteral("test/widget_test.dart")));
        QVERIFY2(!smoke.contains(QLatin1String("Icons.add")), qPrintable(smoke));
        QVERIFY(smoke.contains(QLatin1String("package:shop_app/main.dart")));
        if (ArchitectureType(architecture) == ArchitectureType::riverpod) {
            QVERIFY(smoke.contains(QLatin1String("ProviderScope(")));
            QVERIFY(readFile(project.filePath(QStringLiteral("lib/main.dart"))).contains(QLatin1String("ProviderScope(")));
        }
        if (flavors) {
            for (const char *flavor : {"dev", "qa", "prod"})
                QVERIFY(readFile(project.filePath(QStringLiteral("lib/main_%1.dart").arg(QLatin1String(flavor))))
                                .contains(QStringLiteral("F.appFlavor = Flavor.%1;").arg(QLatin1String(flavor))));
        }

        checkAppId(project, package);
    }

    // Values from outside (typed options, a restored selection, the registry)
    // that would add keys of their own to pubspec.yaml are left out of it.
    void hostileValuesStayOutOfTheManifest_data()
    {
        QTest::addColumn<QStringList>("customPackages");
        QTest::addColumn<QStringList>("chosenVersions"); // name, version, name, version...
        QTest::addColumn<QStringList>("dependencies");   // the keys expected under dependencies

        QTest::newRow("typed options")
            << QStringList{"http: ^1.0.0\nflutter: any", "flutter: any", "flutter:any", "a b:c: ^1.0.0",
                           "dio:evil: ^5.0.0", "path: ^1.8.0 # comment", "yaml: [1, 2]", "json: '{&a *b}'",
                           "meta: >-", "args: \"^2.0.0\"", "collection: ^1.18.0"}
            << QStringList{} << QStringList{"flutter", "get", "args", "collection"}; // a quoted constraint is YAML pub reads
        QTest::newRow("chosen versions")
            << QStringList{}
            << QStringList{"get", "4.6.6\nflutter: any", "get: any\nevil", "1.0.0", "intl", "0.19.0"}
            << QStringList{"flutter", "get", "intl"};
    }
    void hostileValuesStayOutOfTheManifest()
    {
        QFETCH(QStringList, customPackages);
        QFETCH(QStringList, chosenVersions);
        QFETCH(QStringList, dependencies);

        test::TestServer hostile;
        hostile.routes().Get(R"(/api/packages/(.+))", [](const httplib::Request &request, httplib::Response &response) {
            response.set_content(hostilePackageDocument(request.matches[1]), "application/json");
        });
        hostile.start();
        const auto sound = ServiceRegistry::instance().find<FlutterPackagesProvider>();
        ServiceRegistry::instance().put(std::make_shared<FlutterPackagesProvider>(hostile.url() + "/api"));
        const auto restore = qScopeGuard([sound] { ServiceRegistry::instance().put(sound); });

        const QString parent = m_root.filePath(QStringLiteral("p%1").arg(m_projects.size()));
        QVERIFY(QDir().mkpath(parent));
        qputenv("VANTELO_FAKE_GRADLE", "kotlin");
        qputenv("VANTELO_FAKE_ANDROID_LANGUAGE", "kotlin");
        ProjectGeneratorService generator;
        generator.updateProjectName(QStringLiteral("shop_app"));
        generator.updateProjectPath(parent);
        generator.togglePlatform(PlatformType::mobile);
        generator.updateArchitecture(ArchitectureType::getx);
        generator.config().useGetXTemplate = false; // keeps the manifest to its standard sections
        generator.updateIDEOption(IDEOption::none);
        generator.config().customPackages = customPackages;
        for (qsizetype i = 0; i + 1 < chosenVersions.size(); i += 2)
            generator.config().architecturePackageVersions.insert(chosenVersions[i], chosenVersions[i + 1]);
        generator.setCallbacks([] {});
        test::waitFor(generator.createProject());

        const QDir project(parent + QStringLiteral("/shop_app"));
        m_projects << project.path();
        const QString manifest = readFile(project.filePath(QStringLiteral("pubspec.yaml")));
        QCOMPARE(yamlKeys(manifest), QStringList({"name", "description", "publish_to", "version", "environment",
                                                 "dependencies", "dev_dependencies", "flutter"}));
        QCOMPARE(yamlKeys(manifest, QStringLiteral("dependencies")).join(u','), dependencies.join(u','));
        QCOMPARE(yamlKeys(manifest, QStringLiteral("dev_dependencies")),
                 QStringList({"flutter_test", "flutter_lints", "build_runner", "flutter_gen_runner"}));
        // The registry's one sound version is the one that fits; nothing it sent around it is written.
        QVERIFY2(manifest.contains(QLatin1String("\n  build_runner: ^1.1.0\n")), qPrintable(manifest));
        for (const char *leak : {"evil", "any", "comment", "other", "9.0.0"})
            QVERIFY2(!manifest.contains(QLatin1String(leak)), leak);
    }

    // Flavors that run on iOS and macOS: the Xcode projects the fake
    // `flutter create` wrote from the Flutter tool's templates, edited and
    // judged by real pbxproj, plist and XML parsers.
    void appleFlavorsRunOnXcode_data()
    {
        QTest::addColumn<int>("platformMask"); // 1 mobile, 2 desktop
        QTest::addColumn<QStringList>("flavors");
        QTest::addColumn<QString>("package");
        const int ios = 1;
        const int macos = 2;
        const int both = 3;
        QStringList twenty;
        for (int i = 0; i < 20; ++i)
            twenty << QStringLiteral("f%1").arg(i);
        const QStringList three = {QStringLiteral("dev"), QStringLiteral("qa_eu"), QStringLiteral("prod")};
        QTest::newRow("ios, 1 flavor") << ios << QStringList{QStringLiteral("prod")} << "com.acme.store";
        QTest::newRow("ios, 3 flavors") << ios << three << "com.acme.store";
        QTest::newRow("macos, 3 flavors") << macos << three << "com.acme.store";
        QTest::newRow("both, 3 flavors, no package") << both << three << "";
        QTest::newRow("both, 20 flavors") << both << twenty << "com.acme.my_store";
        QTest::newRow("both, flavors off") << both << QStringList() << "";
    }
    void appleFlavorsRunOnXcode()
    {
        QFETCH(int, platformMask);
        QFETCH(QStringList, flavors);
        QList<PlatformType> platforms;
        if (platformMask & 1)
            platforms << PlatformType::mobile;
        if (platformMask & 2)
            platforms << PlatformType::desktop;
        QFETCH(QString, package);
        const QString parent = m_root.filePath(QStringLiteral("apple%1").arg(QTest::currentDataTag()).remove(QLatin1Char(' ')).remove(QLatin1Char(',')));
        QVERIFY(QDir().mkpath(parent));
        qunsetenv("VANTELO_FAKE_GRADLE");
        qunsetenv("VANTELO_FAKE_ANDROID_LANGUAGE");

        ProjectGeneratorService generator;
        generator.updateProjectName(QStringLiteral("shop_app"));
        generator.updatePackageName(package);
        generator.updateProjectPath(parent);
        for (PlatformType platform : platforms)
            generator.togglePlatform(platform);
        generator.config().useFlavors = !flavors.isEmpty();
        generator.config().flavorNames = flavors;
        generator.updateIDEOption(IDEOption::none);
        QStringList errors;
        connect(&generator, &ProjectGeneratorService::userMessage, this,
                [&errors](const UserMessage &message) { errors << message.text; });
        test::waitFor(generator.createProject());
        QCOMPARE(errors, QStringList());
        QVERIFY2(!generator.lastReport().hasProblems(), "a clean run reports no problems");
        const QDir project(parent + QStringLiteral("/shop_app"));

        // Without the Android platform the flavor step leaves no android/ folder behind.
        QCOMPARE(project.exists(QStringLiteral("android")), platforms.contains(PlatformType::mobile));

        if (flavors.isEmpty()) {
            // Flavors off: every Apple file is byte for byte what `flutter create` wrote.
            const QString reference = m_root.filePath(QStringLiteral("reference"));
            QProcess create;
            create.setWorkingDirectory(m_root.path());
            create.start(QStringLiteral(VANTELO_FAKES_BIN "/flutter"),
                         {QStringLiteral("create"), QStringLiteral("--org"), QStringLiteral("com.example"),
                          QStringLiteral("--platforms=ios,macos"), QStringLiteral("--no-pub"),
                          QStringLiteral("--project-name"), QStringLiteral("shop_app"), reference});
            QVERIFY(create.waitForFinished(30000));
            QCOMPARE(create.exitCode(), 0);
            int compared = 0;
            for (const char *folder : {"ios", "macos"}) {
                QDirIterator files(QDir(reference).filePath(QLatin1String(folder)), QDir::Files | QDir::Hidden,
                                   QDirIterator::Subdirectories);
                while (files.hasNext()) {
                    const QString path = files.next();
                    const QString relative = QDir(reference).relativeFilePath(path);
                    QFile made(project.filePath(relative));
                    QFile expected(path);
                    QVERIFY2(made.open(QIODevice::ReadOnly) && expected.open(QIODevice::ReadOnly), qPrintable(relative));
                    QVERIFY2(made.readAll() == expected.readAll(), qPrintable(relative));
                    ++compared;
                }
            }
            QVERIFY(compared > 20);
            QVERIFY(!project.exists(QStringLiteral("ios/Podfile")));
            return;
        }

        QStringList checked;
        if (platforms.contains(PlatformType::mobile))
            checked << QStringLiteral("ios");
        if (platforms.contains(PlatformType::desktop))
            checked << QStringLiteral("macos");
        QStringList displayNames;
        for (const QString &flavor : flavors)
            displayNames << CodeBase::flavorDisplayName(QStringLiteral("shop_app"), flavor);
        const QString appId = package.isEmpty() ? QStringLiteral("com.example.shopApp")
                                                : AppIdEditor::appleBundleId(package);
        QProcess checker;
        checker.start(QStringLiteral(VANTELO_NODE),
                      {QStringLiteral(VANTELO_XCODE_CHECK), QStringLiteral("--flavors"), flavors.join(QLatin1Char(',')),
                       QStringLiteral("--app-id"), appId, QStringLiteral("--display-names"),
                       displayNames.join(QLatin1Char('|')), QStringLiteral("--plain-display-name"),
                       CodeBase::appDisplayName(QStringLiteral("shop_app")), QStringLiteral("--platforms"),
                       checked.join(QLatin1Char(',')), project.path()});
        QVERIFY(checker.waitForFinished(120000));
        const QByteArray output = checker.readAllStandardOutput();
        QVERIFY2(checker.exitCode() == 0, (output + checker.readAllStandardError()).constData());
        // The checker saw each platform it was asked to.
        const QJsonArray seen = QJsonDocument::fromJson(output).object().value(QStringLiteral("platforms")).toArray();
        QCOMPARE(seen.size(), checked.size());
    }

    // One run of the checker over every project made above.
    void everyFileParsesAndEveryImportResolves()
    {
        QVERIFY(!m_projects.isEmpty());
        QProcess checker;
        checker.start(QStringLiteral(VANTELO_NODE), QStringList{QStringLiteral(VANTELO_PROJECT_CHECK)} + m_projects);
        QVERIFY(checker.waitForFinished(120000));
        const QByteArray output = checker.readAllStandardOutput();
        const QJsonObject result = QJsonDocument::fromJson(output).object();
        QStringList problems;
        int files = 0;
        for (const QJsonValue &project : result.value(QStringLiteral("projects")).toArray()) {
            files += project[QStringLiteral("files")].toInt();
            for (const QJsonValue &problem : project[QStringLiteral("problems")].toArray())
                problems << QStringLiteral("%1/%2:%3 %4 %5")
                                    .arg(project[QStringLiteral("dir")].toString(),
                                         problem[QStringLiteral("file")].toString())
                                    .arg(problem[QStringLiteral("line")].toInt())
                                    .arg(problem[QStringLiteral("kind")].toString(),
                                         problem[QStringLiteral("message")].toString());
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY2(checker.exitCode() == 0, checker.readAllStandardError().constData());
        // Dart, YAML, Gradle and Kotlin files of every project were read.
        QVERIFY2(files >= m_projects.size() * 5, qPrintable(QString::number(files)));
    }

private:
    void checkAppId(const QDir &project, const QString &package)
    {
        const QString androidId = package.isEmpty() ? QStringLiteral("com.example.shop_app") : package;
        const QString appleId = package.isEmpty() ? QStringLiteral("com.example.shopApp") : package;
        const QString gradle = readFile(project.filePath(QStringLiteral("android/app/build.gradle.kts")))
                               + readFile(project.filePath(QStringLiteral("android/app/build.gradle")));
        if (!gradle.isEmpty()) {
            QVERIFY2(gradle.contains(QStringLiteral("namespace = \"%1\"").arg(androidId)), qPrintable(gradle));
            QVERIFY2(gradle.contains(QStringLiteral("applicationId = \"%1\"").arg(androidId)), qPrintable(gradle));
            // MainActivity sits in the folder of its package, under either language's root.
            const QString folder = QString(androidId).replace(QLatin1Char('.'), QLatin1Char('/'));
            QStringList activities;
            QDirIterator it(project.filePath(QStringLiteral("android/app/src/main")), {QStringLiteral("MainActivity.*")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                activities << project.relativeFilePath(it.next());
            QCOMPARE(activities.size(), 1);
            QVERIFY2(activities.first().contains(QStringLiteral("/%1/MainActivity.").arg(folder)),
                     qPrintable(activities.first()));
            QVERIFY(readFile(project.filePath(activities.first())).contains(QStringLiteral("package %1").arg(androidId)));
        }
        for (const char *file : {"ios/Runner.xcodeproj/project.pbxproj", "macos/Runner.xcodeproj/project.pbxproj"}) {
            const QString text = readFile(project.filePath(QLatin1String(file)));
            if (text.isEmpty())
                continue;
            QVERIFY2(text.contains(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER = %1.RunnerTests;").arg(appleId)), file);
            if (QLatin1String(file).startsWith(QLatin1String("ios")))
                QVERIFY2(text.contains(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER = %1;").arg(appleId)), file);
        }
        const QString appInfo = readFile(project.filePath(QStringLiteral("macos/Runner/Configs/AppInfo.xcconfig")));
        if (!appInfo.isEmpty())
            QVERIFY(appInfo.contains(QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER = %1\n").arg(appleId)));
        const QString linux = readFile(project.filePath(QStringLiteral("linux/CMakeLists.txt")));
        if (!linux.isEmpty())
            QVERIFY(linux.contains(QStringLiteral("set(APPLICATION_ID \"%1\")").arg(androidId)));
    }
};

QTEST_GUILESS_MAIN(TestGeneratedProjects)
#include "tst_generated_projects.moc"
