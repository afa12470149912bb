// The creation pipeline end to end, with fake Flutter tools first on PATH.

#include "app/core/registry/service_registry.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/manifest_step.h"
#include "app/data/services/generator/package_versions.h"
#include "app/data/services/generator/sdk_steps.h"
#include "app/data/services/project_generator_service.h"
#include "support/log_capture.h"
#include "support/process_probe.h"
#include "support/test_server.h"
#include "support/trickling_server.h"
#include "support/wait_for.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// One recorded call of a fake tool: tool, working directory, arguments.
struct Call {
    QString tool;
    QString directory;
    QStringList arguments;
    QString line() const { return (QStringList{tool} + arguments).join(QLatin1Char(' ')); }
};

// A scratch folder, the fakes first on PATH and their call log, and a
// generator configured for a small mobile project in it.
class Workspace
{
public:
    Workspace()
    {
        parent = dir.filePath(QStringLiteral("projects"));
        QDir().mkpath(parent);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        qputenv("VANTELO_FAKE_LOG", dir.filePath(QStringLiteral("calls.log")).toUtf8());
        for (const char *name : {"VANTELO_FAKE_FAIL", "VANTELO_FAKE_FVM_VERSIONS", "VANTELO_FAKE_GRADLE",
                                 "VANTELO_FAKE_BLOCK_PATH", "VANTELO_FAKE_HANG", "VANTELO_FAKE_IGNORE_TERM",
                                 "VANTELO_FAKE_PIDS", "VANTELO_FAKE_TRUNCATE"})
            qunsetenv(name);

        generator.updateProjectName(QStringLiteral("my_app"));
        generator.updatePackageName(QStringLiteral("com.example.my_app"));
        generator.updateProjectPath(parent);
        generator.togglePlatform(PlatformType::mobile);
        generator.updateIDEOption(IDEOption::none);
        generator.setCallbacks([this] { ++completions; }, [this](bool creating) { creatingStates << creating; },
                               [this](const QString &text) { progress << text; },
                               [this](int step) { steps << step; });
        QObject::connect(&generator, &ProjectGeneratorService::userMessage, &generator,
                         [this](const UserMessage &message) { errors << message.text; });
    }
    ~Workspace() { qputenv("PATH", m_oldPath); }

    void create() { test::waitFor(generator.createProject()); }
    QString project(const QString &relative = {}) const
    {
        return QDir(parent + QStringLiteral("/my_app")).filePath(relative);
    }
    QList<Call> calls() const
    {
        QList<Call> result;
        for (const QString &line : readFile(dir.filePath(QStringLiteral("calls.log"))).split(QLatin1Char('\n'))) {
            QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 2)
                continue;
            const QString tool = fields.takeFirst();
            const QString directory = fields.takeFirst();
            result.append({tool, directory, fields});
        }
        return result;
    }
    QStringList callLines() const
    {
        QStringList lines;
        for (const Call &call : calls())
            lines << call.line();
        return lines;
    }

    QTemporaryDir dir;
    QString parent;
    ProjectGeneratorService generator;
    int completions = 0;
    QList<bool> creatingStates;
    QStringList progress;
    QList<int> steps;
    QStringList errors;

private:
    QByteArray m_oldPath;
};

} // namespace

class TestProjectGenerator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void configurationOperations()
    {
        ProjectGeneratorService generator;
        generator.updateProjectName(QStringLiteral("My App"));
        generator.updatePackageName(QStringLiteral("Com.Example. App"));
        QCOMPARE(generator.config().projectName, QStringLiteral("my_app"));
        QCOMPARE(generator.config().packageName, QStringLiteral("com.example.app"));

        generator.togglePlatform(PlatformType::web);
        generator.togglePlatform(PlatformType::mobile);
        generator.togglePlatform(PlatformType::web);
        QCOMPARE(generator.config().platforms, QList<PlatformType>{PlatformType::mobile});

        generator.updateArchitecture(ArchitectureType::getx);
        QVERIFY(generator.config().useGetXTemplate);
        generator.updateArchitecture(ArchitectureType::bloc);
        QVERIFY(!generator.config().useGetXTemplate);

        int completions = 0;
        generator.setCallbacks([&completions] { ++completions; });
        generator.resetConfig();
        QVERIFY(generator.config().projectName.isEmpty());
        QVERIFY(generator.hasCompletionCallback());
    }

    void validateFormShowsFirstBrokenRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("withPlatform");
        QTest::addColumn<bool>("useFlavors");
        QTest::addColumn<QStringList>("flavorNames");
        QTest::addColumn<QString>("message");

        const QStringList defaults{"dev", "staging", "prod"};
        QTest::newRow("everything missing") << "" << "" << "" << false << false << defaults
                                            << "Project name is required";
        QTest::newRow("bad package before missing path")
                << "my_app" << "shop" << "" << false << false << defaults
                << "Invalid package name. Use format: com.company.appname";
        QTest::newRow("missing path") << "my_app" << "" << "" << true << false << defaults
                                      << "Project path is required";
        QTest::newRow("no platform") << "my_app" << "" << "/tmp" << false << false << defaults
                                     << "Select at least one platform";
        QTest::newRow("name breaks the pattern")
                << "1app" << "" << "/tmp" << true << false << defaults
                << "Invalid project name. Use lowercase letters, numbers, and underscores only";
        QTest::newRow("reserved name before bad flavors")
                << "meta" << "" << "/tmp" << true << true << QStringList{"Dev"}
                << "Reserved project name. Flutter cannot create a project named after a Dart keyword or after "
                   "collection, flutter, flutter_test or meta";
        QTest::newRow("bad flavor name")
                << "my_app" << "" << "/tmp" << true << true << QStringList{"dev", "pre-prod"}
                << "Invalid flavor name \"pre-prod\": use a lowercase letter followed by lowercase letters, "
                   "digits or _";
        QTest::newRow("bad flavor names while flavors are off")
                << "my_app" << "" << "/tmp" << true << false << QStringList{"debug"} << "";
        QTest::newRow("flavors on with no names") << "my_app" << "" << "/tmp" << true << true << QStringList{}
                                                  << "";
        QTest::newRow("valid") << "my_app" << "com.example.app" << "/tmp" << true << true << defaults << "";
    }
    void validateFormShowsFirstBrokenRule()
    {
        QFETCH(QString, name);
        QFETCH(QString, package);
        QFETCH(QString, path);
        QFETCH(bool, withPlatform);
        QFETCH(bool, useFlavors);
        QFETCH(QStringList, flavorNames);
        QFETCH(QString, message);

        ProjectGeneratorService generator;
        QStringList shown;
        connect(&generator, &ProjectGeneratorService::userMessage, this,
                [&shown](const UserMessage &message) {
                    QCOMPARE(message.severity, MessageSeverity::error);
                    QCOMPARE(message.title, QStringLiteral("Error"));
                    QCOMPARE(message.duration, std::chrono::milliseconds(3000));
                    shown << message.text;
                });
        generator.config().projectName = name;
        generator.config().packageName = package;
        generator.config().projectPath = path;
        if (withPlatform)
            generator.togglePlatform(PlatformType::mobile);
        generator.config().useFlavors = useFlavors;
        generator.config().flavorNames = flavorNames;

        QCOMPARE(generator.validateForm(), message.isEmpty());
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
    }

    void helpers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");

        QTest::newRow("org of three segments") << "org" << "com.example.shop" << "com.example";
        QTest::newRow("org of one segment") << "org" << "shop" << "";
        QTest::newRow("sdk empty") << "sdk" << "" << ">=3.0.0 <4.0.0";
        QTest::newRow("sdk release") << "sdk" << "3.5.3" << ">=3.5.0 <4.0.0";
        QTest::newRow("sdk beta") << "sdk" << "3.6.0-216.1.beta" << ">=3.6.0 <4.0.0";
        QTest::newRow("sdk old major") << "sdk" << "2.19.6" << ">=2.19.0 <3.0.0";
        QTest::newRow("sdk with suffix words") << "sdk" << "3.4.0 (stable)" << ">=3.4.0 <4.0.0";
        QTest::newRow("sdk one part") << "sdk" << "3" << ">=3.0.0 <4.0.0";
        QTest::newRow("fvm line download") << "fvm" << "Downloading 45 MB" << "⬇️ Downloading 45 MB";
        QTest::newRow("fvm line percent") << "fvm" << "12%" << "⬇️ 12%";
        QTest::newRow("fvm line extract") << "fvm" << "Extracting SDK" << "📦 Extracting SDK";
        QTest::newRow("fvm line done") << "fvm" << "Success!" << "✅ Success!";
        QTest::newRow("fvm line other") << "fvm" << "Resolving" << "";
    }
    void helpers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        if (kind == QLatin1String("org"))
            QCOMPARE(SdkSteps::buildOrgParameter(input), expected);
        else if (kind == QLatin1String("sdk"))
            QCOMPARE(ManifestStep::sdkVersionConstraint(input), expected);
        else
            QCOMPARE(SdkSteps::classifyFvmLine(input).value_or(QString()), expected);
    }

    void badSdkMajorRaises()
    {
        QVERIFY_THROWS_EXCEPTION(FormatException, ManifestStep::sdkVersionConstraint("x.5.3"));
    }

    void fvmListingNeedsWholeVersion_data()
    {
        QTest::addColumn<QString>("listing");
        QTest::addColumn<bool>("installed");
        QTest::newRow("listed") << "│ 3.24.3 │ stable │" << true;
        QTest::newRow("longer patch only") << "│ 3.24.10 │ stable │" << false;
        QTest::newRow("pre-release only") << "3.24.1-0.1.pre" << false;
        QTest::newRow("line of its own") << "3.24.10\n3.24.1\n" << true;
    }
    void fvmListingNeedsWholeVersion()
    {
        QFETCH(QString, listing);
        QFETCH(bool, installed);
        const QString version = listing.contains(QLatin1String("3.24.3")) ? QStringLiteral("3.24.3")
                                                                           : QStringLiteral("3.24.1");
        QCOMPARE(SdkSteps::listsVersion(listing, version), installed);
    }

    void plainProjectRunsTheFixedSteps()
    {
        Workspace space;
        space.create();

        QCOMPARE(space.errors, QStringList());
        QCOMPARE(space.steps, (QList<int>{0, 1, 2, 3, 4, 5, 9}));
        QCOMPARE(space.creatingStates, (QList<bool>{true, false}));
        QCOMPARE(space.completions, 1);
        QCOMPARE(space.callLines(), (QStringList{
                                            "flutter --version",
                                            "flutter create my_app --org com.example --platforms=android,ios --no-pub",
                                            "flutter pub get",
                                    }));
        QCOMPARE(space.calls().at(1).directory, space.parent);
        QCOMPARE(space.calls().at(2).directory, space.project());
        QCOMPARE(space.progress.first(), QStringLiteral("Checking Flutter installation..."));
        QVERIFY(space.progress.contains(QStringLiteral("Creating Flutter project with the Flutter on PATH...")));
        QCOMPARE(space.progress.last(), QStringLiteral("✅ Project created successfully!"));

        for (const char *folder : {"screens", "widgets", "models", "services", "utils"})
            QVERIFY2(QFileInfo(space.project(QStringLiteral("lib/") + folder)).isDir(), folder);
        QVERIFY(QFileInfo::exists(space.project(QStringLiteral("assets/svgs/.gitkeep"))));
        QCOMPARE(readFile(space.project(QStringLiteral("lib/main.dart"))),
                 CodeBase::mainBasic(QStringLiteral("my_app")));
        const QString manifest = readFile(space.project(QStringLiteral("pubspec.yaml")));
        QVERIFY(manifest.startsWith(QLatin1String("name: my_app\n")));
        QVERIFY(manifest.contains(QLatin1String("    sdk: flutter\n\ndev_dependencies:\n")));
        // Without a registry: the lints `flutter create` chose, and the fixed tool versions.
        QVERIFY(manifest.contains(QLatin1String(
                "  flutter_lints: ^4.0.0\n  build_runner: ^2.4.8\n  flutter_gen_runner: ^5.4.0\nflutter:\n")));
        QCOMPARE(readFile(space.project(QStringLiteral("test/widget_test.dart"))),
                 CodeBase::widgetTest(ArchitectureType::none, QStringLiteral("my_app")));
        QVERIFY(!space.generator.lastReport().hasProblems());
    }

    void fullProjectWithFlavorsLogoAndPackages()
    {
        Workspace space;
        test::TestServer registry;
        registry.routes().Get(R"(/api/packages/(.+))", [](const httplib::Request &request, httplib::Response &response) {
            // 2.5.0 needs a newer Dart than the fake SDK's 3.5.3.
            if (request.matches[1] == "build_runner")
                response.set_content(R"({"name":"build_runner","latest":{"version":"2.5.0"},"versions":[
                    {"version":"2.4.13","pubspec":{"environment":{"sdk":">=3.0.0 <4.0.0"}}},
                    {"version":"2.5.0","pubspec":{"environment":{"sdk":"^3.6.0"}}}]})",
                                     "application/json");
            else
                response.status = 404;
        });
        registry.start();
        ServiceRegistry::instance().put(std::make_shared<FlutterPackagesProvider>(registry.url() + "/api"));

        const QString logo = space.dir.filePath(QStringLiteral("pics/Logo.PNG"));
        writeFile(logo, "png bytes");
        space.generator.updateArchitecture(ArchitectureType::riverpod);
        space.generator.updateAppLogoPath(logo);
        space.generator.config().useFlavors = true;
        space.generator.config().customPackages = {"dio: ^5.4.0", "not a package line", "riverpod: 2.5.1"};
        space.create();
        ServiceRegistry::instance().clear();

        QCOMPARE(space.errors, QStringList());
        QCOMPARE(space.steps, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(space.completions, 1);

        const QString manifest = readFile(space.project(QStringLiteral("pubspec.yaml")));
        QVERIFY(manifest.contains(QLatin1String("  dio: ^5.4.0\n")));
        QVERIFY(!manifest.contains(QLatin1String("not a package")));
        QVERIFY(manifest.contains(QLatin1String("  build_runner: ^2.4.13\n")));
        QVERIFY(manifest.contains(QLatin1String("  flutter_launcher_icons: ^0.13.1\n")));
        QVERIFY(manifest.contains(QLatin1String("image_path: \"assets/images/app_logo.PNG\"")));
        QCOMPARE(readFile(space.project(QStringLiteral("assets/images/app_logo.PNG"))), QStringLiteral("png bytes"));

        const QStringList flavors = {"dev", "staging", "prod"};
        QCOMPARE(readFile(space.project(QStringLiteral("lib/flavors.dart"))), CodeBase::flavorsFile(flavors));
        QCOMPARE(readFile(space.project(QStringLiteral("lib/main_staging.dart"))),
                 CodeBase::flavorMain(QStringLiteral("staging")));
        QCOMPARE(readFile(space.project(QStringLiteral("lib/main.dart"))),
                 CodeBase::mainWithFlavors(QStringLiteral("my_app"), ArchitectureType::riverpod, flavors));
        QCOMPARE(readFile(space.project(QStringLiteral(".vscode/launch.json"))),
                 CodeBase::launchJson(QStringLiteral("my_app"), flavors));
        const QString gradle = readFile(space.project(QStringLiteral("android/app/build.gradle.kts")));
        QVERIFY(gradle.contains(QStringLiteral("android {\n") + CodeBase::gradleFlavorBlock("my_app", flavors, true)
                                + QStringLiteral("\n\n    namespace")));
        QVERIFY(readFile(space.project(QStringLiteral("android/app/src/main/AndroidManifest.xml")))
                        .contains(QLatin1String("android:label=\"@string/app_name\"")));
        QCOMPARE(readFile(space.project(QStringLiteral("android/app/src/prod/res/values/strings.xml"))),
                 CodeBase::flavorStringsXml(QStringLiteral("My App Prod")));

        for (const char *text : {"✅ Created launch.json with flavor configurations", "🔧 Detected Kotlin DSL (build.gradle.kts)",
                                 "✓ Updated build.gradle.kts with flavors",
                                 "✓ Updated AndroidManifest.xml to use flavor-specific app names",
                                 "✓ Created string resources for 3 flavors", "✓ Gradle synced successfully",
                                 "✅ App logo copied successfully",
                                 "✅ App icons generated successfully for all platforms!"})
            QVERIFY2(space.progress.contains(QString::fromUtf8(text)), text);
        QVERIFY(space.callLines().contains(QStringLiteral("flutter pub run flutter_launcher_icons")));
    }

    // A registry that never finishes an answer: the manifest step asks for all
    // its packages at once, gives up when the budget is spent, writes the
    // built-in versions and names them in one progress line.
    void stallingRegistryFallsBackToBuiltInVersions()
    {
        Workspace space;
        test::TricklingServer registry;
        ServiceRegistry::instance().put(std::make_shared<FlutterPackagesProvider>(registry.url() + "/api"));
        PackageVersions::setDefaultBudget(std::chrono::milliseconds(1500));
        space.generator.updateArchitecture(ArchitectureType::bloc);
        space.create();
        PackageVersions::setDefaultBudget(PackageVersions::kBudget);
        ServiceRegistry::instance().clear();

        QCOMPARE(space.errors, QStringList());
        QCOMPARE(space.completions, 1);
        const QStringList names = {"flutter_bloc", "bloc", "flutter_lints", "build_runner", "flutter_gen_runner"};
        QStringList asked = registry.paths();
        asked.sort();
        QStringList expected;
        for (const QString &name : names)
            expected << QStringLiteral("/api/packages/") + name;
        expected.sort();
        QCOMPARE(asked, expected);
        QCOMPARE(registry.peakConnections(), int(names.size()));

        QVERIFY(space.progress.contains(
                QStringLiteral("⚠️ No version from the package registry for %1: using built-in versions")
                        .arg(names.join(QStringLiteral(", ")))));
        const QString manifest = readFile(space.project(QStringLiteral("pubspec.yaml")));
        QVERIFY2(manifest.contains(QLatin1String("  flutter_bloc: ^8.1.3\n  bloc: ^8.1.2\n")), qPrintable(manifest));
        QVERIFY(manifest.contains(QLatin1String("  build_runner: ^2.4.8\n  flutter_gen_runner: ^5.4.0\n")));
        QVERIFY(!manifest.contains(QLatin1String("99.0.0")));
    }

    void androidFlavorSettingsFollowTheProject_data()
    {
        QTest::addColumn<QString>("gradle");
        QTest::addColumn<QString>("platforms");
        QTest::addColumn<QStringList>("texts");

        QTest::newRow("groovy") << "groovy" << "mobile"
                                << QStringList{"🔧 Detected Groovy (build.gradle)", "✓ Updated build.gradle with flavors"};
        QTest::newRow("already configured")
                << "configured" << "mobile"
                << QStringList{"🔧 Detected Kotlin DSL (build.gradle.kts)", "✓ Android flavors already configured",
                               "✓ AndroidManifest.xml already configured"};
        // Without the Android platform, nothing of Android is configured or left behind.
        QTest::newRow("no android platform") << "kotlin" << "web" << QStringList();
    }
    void androidFlavorSettingsFollowTheProject()
    {
        QFETCH(QString, gradle);
        QFETCH(QString, platforms);
        QFETCH(QStringList, texts);

        Workspace space;
        qputenv("VANTELO_FAKE_GRADLE", gradle.toUtf8());
        if (platforms == QLatin1String("web")) {
            space.generator.togglePlatform(PlatformType::mobile);
            space.generator.togglePlatform(PlatformType::web);
        }
        space.generator.config().useFlavors = true;
        space.generator.config().flavorNames = {QStringLiteral("uat")};
        const QString kotlinFile = space.project(QStringLiteral("android/app/build.gradle.kts"));
        space.create();

        QCOMPARE(space.completions, 1);
        for (const QString &text : texts)
            QVERIFY2(space.progress.contains(text), qPrintable(text));
        QCOMPARE(readFile(space.project(QStringLiteral("lib/main_uat.dart"))),
                 CodeBase::flavorMain(QStringLiteral("uat")));
        if (gradle == QLatin1String("configured"))
            QVERIFY(!readFile(kotlinFile).contains(QLatin1String("productFlavors")));
        const bool android = platforms != QLatin1String("web");
        QCOMPARE(QFileInfo::exists(space.project(QStringLiteral("android"))), android);
        QCOMPARE(space.progress.contains(QStringLiteral("⚙️ Configuring Android flavors...")), android);
    }

    // An Xcode file the flavor step cannot read leaves that platform's files as
    // `flutter create` wrote them, names the file as a problem, and the rest goes on.
    void brokenXcodeFileIsAProblemNotACrash_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("project") << "ios/Runner.xcodeproj/project.pbxproj";
        QTest::newRow("scheme") << "ios/Runner.xcodeproj/xcshareddata/xcschemes/Runner.xcscheme";
        QTest::newRow("Info.plist") << "ios/Runner/Info.plist";
    }
    void brokenXcodeFileIsAProblemNotACrash()
    {
        QFETCH(QString, broken);
        Workspace space;
        qputenv("VANTELO_FAKE_TRUNCATE", broken.toUtf8());
        space.generator.togglePlatform(PlatformType::desktop);
        space.generator.config().useFlavors = true;
        space.generator.config().flavorNames = {QStringLiteral("dev"), QStringLiteral("prod")};
        space.create();
        qunsetenv("VANTELO_FAKE_TRUNCATE");

        QCOMPARE(space.completions, 1);
        QCOMPARE(space.errors, QStringList());
        const CreationReport report = space.generator.lastReport();
        QVERIFY(report.hasProblems());
        QCOMPARE(report.problems.size(), 1);
        QCOMPARE(report.problems.first().step, QStringLiteral("Setting up iOS flavors (%1)").arg(broken));
        QVERIFY(!report.problems.first().outputTail.isEmpty());
        // None of iOS's files changed; macOS went on.
        QVERIFY(!readFile(space.project(QStringLiteral("ios/Runner.xcodeproj/project.pbxproj"))).contains(QLatin1String("Debug-dev")));
        QVERIFY(!readFile(space.project(QStringLiteral("ios/Runner/Info.plist"))).contains(QLatin1String("APP_DISPLAY_NAME")));
        QVERIFY(!QFileInfo::exists(space.project(QStringLiteral("ios/Podfile"))));
        QVERIFY(!QFileInfo::exists(space.project(QStringLiteral("ios/Runner.xcodeproj/xcshareddata/xcschemes/dev.xcscheme"))));
        QVERIFY(readFile(space.project(QStringLiteral("macos/Runner.xcodeproj/project.pbxproj"))).contains(QLatin1String("Debug-dev")));
        QVERIFY(QFileInfo::exists(space.project(QStringLiteral("macos/Podfile"))));
        QVERIFY(space.progress.contains(QStringLiteral("✅ macOS flavors configured: schemes dev, prod")));
    }

    void fvmScenarios_data()
    {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("expectedTexts");
        QTest::addColumn<QString>("createCall");

        QTest::newRow("already installed")
                << "3.24.3" << ""
                << QStringList{"FVM detected, will use Flutter 3.24.3", "Preparing Flutter 3.24.3 with FVM...",
                               "✅ Flutter 3.24.3 already installed", "Creating Flutter project with 3.24.3...",
                               "🔧 Configuring project to use Flutter 3.24.3...", "✅ FVM configured successfully"}
                << "fvm spawn 3.24.3 create my_app --org com.example --platforms=android,ios --no-pub";
        QTest::newRow("installed while creating")
                << "3.24.30" << ""
                << QStringList{"Preparing Flutter 3.24.3 with FVM...",
                               "⬇️ Downloading Flutter 3.24.3... (This may take a few minutes)",
                               "⬇️ Downloading 45 MB", "📦 Extracting Flutter SDK", "📦 Installing Flutter 3.24.3",
                               "✅ Complete", "✅ Flutter 3.24.3 installed successfully!",
                               "🔧 Configuring project to use Flutter 3.24.3..."}
                << "fvm spawn 3.24.3 create my_app --org com.example --platforms=android,ios --no-pub";
        QTest::newRow("install fails, plain flutter from then on")
                << "" << "fvm:install"
                << QStringList{"⬇️ Downloading Flutter 3.24.3... (This may take a few minutes)",
                               "⚠️ FVM not available, using system Flutter...",
                               "Creating Flutter project with the Flutter on PATH..."}
                << "flutter create my_app --org com.example --platforms=android,ios --no-pub";
        QTest::newRow("fvm missing")
                << "" << "fvm:*"
                << QStringList{"Warning: FVM not installed. Installing FVM is recommended for version management.",
                               "⚠️ FVM not available, using system Flutter..."}
                << "flutter create my_app --org com.example --platforms=android,ios --no-pub";
    }
    void fvmScenarios()
    {
        QFETCH(QString, installed);
        QFETCH(QString, failing);
        QFETCH(QStringList, expectedTexts);
        QFETCH(QString, createCall);

        Workspace space;
        qputenv("VANTELO_FAKE_FVM_VERSIONS", installed.toUtf8());
        qputenv("VANTELO_FAKE_FAIL", failing.toUtf8());
        space.generator.updateFlutterVersion(QStringLiteral("3.24.3"), QStringLiteral("3.5.3"));
        space.create();

        QCOMPARE(space.completions, 1);
        // The expected texts appear in this order, maybe with others between.
        qsizetype from = 0;
        for (const QString &text : expectedTexts) {
            from = space.progress.indexOf(text, from);
            QVERIFY2(from >= 0, qPrintable(text + QStringLiteral(" in ") + space.progress.join(" | ")));
        }
        QVERIFY(space.callLines().contains(createCall));
        const bool pinned = failing.isEmpty();
        // Only the project is pinned: a pin in the parent would hold every project below it.
        QVERIFY(!QFileInfo::exists(space.parent + QStringLiteral("/.fvmrc")));
        QVERIFY(!QFileInfo::exists(space.parent + QStringLiteral("/.fvm")));
        QCOMPARE(QFileInfo::exists(space.project(QStringLiteral(".fvmrc"))), pinned);
        if (pinned)
            QVERIFY(space.callLines().contains(QStringLiteral("fvm use 3.24.3 --force --skip-pub-get")));
        const QString pubGet = pinned ? QStringLiteral("fvm flutter pub get") : QStringLiteral("flutter pub get");
        QVERIFY(space.callLines().contains(pubGet));
        QVERIFY(readFile(space.project(QStringLiteral("pubspec.yaml"))).contains(QLatin1String("sdk: \">=3.5.0 <4.0.0\"")));
    }

    void channelNamesUseNoFvm()
    {
        Workspace space;
        space.generator.updateFlutterVersion(QStringLiteral("Stable"), QString());
        space.create();
        for (const Call &call : space.calls())
            QVERIFY(call.tool != QLatin1String("fvm"));
    }

    void failuresThatEndTheCreation_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("blockPath");
        QTest::addColumn<bool>("existingFolder");
        QTest::addColumn<bool>("missingLogo");
        QTest::addColumn<QString>("messageStart");
        QTest::addColumn<int>("lastStep");

        QTest::newRow("flutter missing") << "flutter:--version" << "" << false << false
                                         << "Project creation failed: ProcessException:" << 1;
        QTest::newRow("flutter create fails") << "flutter:create" << "" << false << false
                                              << "Project creation failed: ProcessException:" << 2;
        QTest::newRow("project folder exists")
                << "" << "" << true << false << "Project creation failed: Exception: Project directory already exists: "
                << 2;
        QTest::newRow("file where a folder must go") << "" << "lib/screens" << false << false
                                                     << "Project creation failed: Exception: Could not create the folder"
                                                     << 3;
        QTest::newRow("logo missing") << "" << "" << false << true
                                      << "Project creation failed: Exception: Logo setup failed: " << 7;
    }
    void failuresThatEndTheCreation()
    {
        QFETCH(QString, failing);
        QFETCH(QString, blockPath);
        QFETCH(bool, existingFolder);
        QFETCH(bool, missingLogo);
        QFETCH(QString, messageStart);
        QFETCH(int, lastStep);

        Workspace space;
        qputenv("VANTELO_FAKE_FAIL", failing.toUtf8());
        qputenv("VANTELO_FAKE_BLOCK_PATH", blockPath.toUtf8());
        if (existingFolder)
            writeFile(space.project(QStringLiteral("pubspec.yaml")), "name: mine\n");
        if (missingLogo)
            space.generator.updateAppLogoPath(space.dir.filePath(QStringLiteral("missing.png")));
        space.create();

        QCOMPARE(space.completions, 0);
        QCOMPARE(space.creatingStates, (QList<bool>{true, false}));
        QCOMPARE(space.steps.last(), lastStep);
        QCOMPARE(space.errors.size(), 1);
        QVERIFY2(space.errors.first().startsWith(messageStart), qPrintable(space.errors.first()));
        if (existingFolder) {
            // The user's files stay as they were, and no tool ran in the folder.
            QCOMPARE(readFile(space.project(QStringLiteral("pubspec.yaml"))), QStringLiteral("name: mine\n"));
            QCOMPARE(space.callLines(), QStringList{"flutter --version"});
        }
        if (!blockPath.isEmpty()) // what was written before the failure stays
            QVERIFY(QFileInfo::exists(space.project(QStringLiteral("pubspec.yaml"))));
        if (missingLogo)
            QVERIFY(space.progress.last().startsWith(QStringLiteral("⚠️ Failed to copy logo: ")));
    }

    // A failed pub get or icon run leaves the project on disk, but says so.
    void failedToolsEndAsCreatedWithProblems()
    {
        Workspace space;
        qputenv("VANTELO_FAKE_FAIL", "flutter:pub");
        const QString logo = space.dir.filePath(QStringLiteral("logo"));
        writeFile(logo, "image");
        space.generator.updateAppLogoPath(logo);
        space.generator.config().useFlavors = true;
        space.create();

        QCOMPARE(space.errors, QStringList());
        QCOMPARE(space.completions, 1);
        for (const char *text : {"⚠️ Gradle sync completed with warnings (safe to ignore)",
                                 "⚠️ Icon generation encountered an issue. You can run this manually later:",
                                 "   Run: flutter pub run flutter_launcher_icons"})
            QVERIFY2(space.progress.contains(QString::fromUtf8(text)), text);
        QVERIFY(QFileInfo::exists(space.project(QStringLiteral("assets/images/app_logo"))));

        QCOMPARE(space.progress.last(), QStringLiteral("⚠️ Project created with problems"));
        const CreationReport &report = space.generator.lastReport();
        QVERIFY(report.hasProblems());
        // The step 4 resolution and the Gradle sync are the same command: one entry.
        QCOMPARE(report.problems.size(), 2);
        QCOMPARE(report.problems.at(0).step, QStringLiteral("Fetching packages (pub get)"));
        QCOMPARE(report.problems.at(0).command, QStringLiteral("flutter pub get"));
        QVERIFY(report.problems.at(0).outputTail.contains(QStringLiteral("flutter: failing as asked")));
        QCOMPARE(report.problems.at(1).command, QStringLiteral("flutter pub run flutter_launcher_icons"));

        // The next creation starts with a clean report.
        qunsetenv("VANTELO_FAKE_FAIL");
        QDir(space.project()).removeRecursively();
        space.create();
        QVERIFY(!space.generator.lastReport().hasProblems());
    }

    void analyzerVerdict_data()
    {
        QTest::addColumn<QString>("issues");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("problems");
        QTest::newRow("clean") << "0" << 0 << false;
        QTest::newRow("three issues") << "3" << 3 << true;
    }
    void analyzerVerdict()
    {
        QFETCH(QString, issues);
        QFETCH(int, count);
        QFETCH(bool, problems);

        Workspace space;
        qputenv("VANTELO_FAKE_ANALYZE_ISSUES", issues.toUtf8());
        space.generator.setVerifyWithAnalyze(true);
        space.create();
        qunsetenv("VANTELO_FAKE_ANALYZE_ISSUES");

        QCOMPARE(space.completions, 1);
        QVERIFY(space.callLines().contains(QStringLiteral("flutter analyze")));
        const CreationReport &report = space.generator.lastReport();
        QVERIFY(report.analysis.has_value());
        QCOMPARE(report.analysis->issueCount, count);
        QCOMPARE(report.analysis->firstLines.size(), qMin(count, 5));
        QCOMPARE(report.hasProblems(), problems);
        QVERIFY(report.problems.isEmpty());
        // Checking is chosen per creation.
        space.generator.resetConfig();
        QVERIFY(!space.generator.verifyWithAnalyze());
    }

    void firebaseSetupFallsBackToInstructions_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("text");
        QTest::newRow("configure fails") << "flutterfire:configure" << "🔥 Configuring Firebase automatically...";
        QTest::newRow("firebase missing") << "firebase:--version"
                                          << "⚠️ Firebase CLI not found. Creating setup instructions...";
    }
    void firebaseSetupFallsBackToInstructions()
    {
        QFETCH(QString, failing);
        QFETCH(QString, text);
        Workspace space;
        qputenv("VANTELO_FAKE_FAIL", failing.toUtf8());
        space.generator.config().selectedFeatureIds = {QStringLiteral("firebase_auth")};
        space.create();

        QCOMPARE(space.completions, 1);
        QVERIFY(space.progress.contains(text));
        QVERIFY(space.progress.contains(QStringLiteral("Firebase dependencies added - Manual setup required")));
        QCOMPARE(readFile(space.project(QStringLiteral("FIREBASE_SETUP.md"))), CodeBase::firebaseSetupInstructions());
    }

    void starterTemplate_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<bool>("flavors");
        QTest::newRow("no template") << false << false;
        QTest::newRow("template, flavors off") << true << false;
        QTest::newRow("template, flavors on") << true << true;
    }
    void starterTemplate()
    {
        QFETCH(bool, withTemplate);
        QFETCH(bool, flavors);

        Workspace space;
        // The last place looked at is templates/getx_template under the current folder.
        const QString working = space.dir.filePath(QStringLiteral("cwd"));
        QDir().mkpath(working);
        if (withTemplate) {
            QDir().mkpath(working + QStringLiteral("/templates"));
            QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(VANTELO_TEMPLATE_DIR),
                                                            working + QStringLiteral("/templates/getx_template")}),
                     0);
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(working);
        space.generator.updateArchitecture(ArchitectureType::getx);
        space.generator.config().useFlavors = flavors;
        space.create();
        QDir::setCurrent(previous);

        QCOMPARE(space.errors, QStringList());
        QCOMPARE(space.progress.contains(QStringLiteral("Copying GetX template...")), withTemplate);
        QVERIFY(QFileInfo(space.project(QStringLiteral("lib/app/modules/home/bindings"))).isDir());
        if (!withTemplate) {
            QVERIFY(QFileInfo(space.project(QStringLiteral("lib/app/core/utliz"))).isDir());
            return;
        }
        QCOMPARE(space.progress.contains(QStringLiteral("Removed main_dev.dart")), !flavors);
        const QString app = readFile(space.project(QStringLiteral("lib/my_app.dart")));
        QVERIFY(!app.contains(QLatin1String("flavorName")));
        QCOMPARE(app.contains(QLatin1String("F.")), flavors);
        QCOMPARE(QFileInfo::exists(space.project(QStringLiteral("lib/main_common.dart"))), flavors);
        QVERIFY(readFile(space.project(QStringLiteral("pubspec.yaml"))).contains(QLatin1String("flutter_gen:")));
    }

    void argumentsReachToolsWhole()
    {
        Workspace space;
        const QString odd = space.dir.filePath(QStringLiteral("my \"odd\" $(touch pwned); folder é"));
        QDir().mkpath(odd);
        space.generator.updateProjectPath(odd);
        space.generator.updateIDEOption(IDEOption::fileExplorer);
        space.create();

        QCOMPARE(space.errors, QStringList());
        const QList<Call> calls = space.calls();
        QCOMPARE(calls.at(1).directory, odd);
        QCOMPARE(calls.last().tool, QStringLiteral("xdg-open"));
        QCOMPARE(calls.last().arguments, QStringList{odd + QStringLiteral("/my_app")});
        QVERIFY(!QFileInfo::exists(space.dir.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("pwned")));
    }

    void secondCreationWhileOneRunsIsIgnored()
    {
        Workspace space;
        test::LogCapture log;
        auto first = space.generator.createProject();
        QVERIFY(space.generator.isCreating());
        test::waitFor(space.generator.createProject());
        test::waitFor(std::move(first));

        QCOMPARE(space.completions, 1);
        QCOMPARE(space.callLines().count(QStringLiteral("flutter --version")), 1);
        QVERIFY(log.contains(QStringLiteral("already being created")));
    }

    // ---- cancelling -------------------------------------------------------------------

    void cancelStopsTheToolAndRemovesTheNewFolder_data()
    {
        QTest::addColumn<QString>("hanging");
        QTest::addColumn<bool>("ignoresTerm");
        QTest::addColumn<bool>("existingFolder");
        QTest::addColumn<int>("lastStep");

        QTest::newRow("during flutter create") << "flutter:create" << false << false << 2;
        // By then `flutter create` has filled the folder.
        QTest::newRow("during pub get, deaf to SIGTERM") << "flutter:pub" << true << false << 4;
        QTest::newRow("a folder that was there before stays") << "flutter:--version" << false << true << 1;
    }

    void cancelStopsTheToolAndRemovesTheNewFolder()
    {
        QFETCH(QString, hanging);
        QFETCH(bool, ignoresTerm);
        QFETCH(bool, existingFolder);
        QFETCH(int, lastStep);

        Workspace space;
        const QString pids = space.dir.filePath(QStringLiteral("pids"));
        qputenv("VANTELO_FAKE_HANG", hanging.toUtf8());
        qputenv("VANTELO_FAKE_IGNORE_TERM", ignoresTerm ? "1" : "0");
        qputenv("VANTELO_FAKE_PIDS", pids.toUtf8());
        if (existingFolder)
            writeFile(space.project(QStringLiteral("notes.txt")), "mine\n");
        QSignalSpy cancelled(&space.generator, &ProjectGeneratorService::creationCancelled);

        auto creating = space.generator.createProject();
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 20000);
        QCOMPARE(space.steps.last(), lastStep);
        QElapsedTimer sincePress;
        sincePress.start();
        space.generator.cancelCreation();
        QVERIFY(space.generator.isCancelling());
        test::waitFor(std::move(creating));

        QVERIFY2(sincePress.elapsed() < 3000, qPrintable(QString::number(sincePress.elapsed())));
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(space.generator.lastCreationCancelled());
        QVERIFY(!space.generator.isCreating());
        QCOMPARE(space.completions, 0);
        QCOMPARE(space.creatingStates, (QList<bool>{true, false}));
        QCOMPARE(space.steps.last(), lastStep); // no later step started
        QVERIFY2(space.errors.isEmpty(), qPrintable(space.errors.join(QLatin1Char('\n'))));
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        QVERIFY(QFileInfo(space.parent).isDir());
        if (existingFolder) {
            QCOMPARE(readFile(space.project(QStringLiteral("notes.txt"))), QStringLiteral("mine\n"));
            return;
        }
        QVERIFY(!QFileInfo::exists(space.project()));

        // The configuration is kept: the next try runs to the end.
        qunsetenv("VANTELO_FAKE_HANG");
        space.create();
        QCOMPARE(space.completions, 1);
        QVERIFY(!space.generator.lastCreationCancelled());
        QVERIFY(QFileInfo::exists(space.project(QStringLiteral("pubspec.yaml"))));
    }
};

QTEST_GUILESS_MAIN(TestProjectGenerator)
#include "tst_project_generator.moc"
