// A dry run against the real creation with the same fake tools: the files it
// shows with content are byte for byte those the creation writes, its
// commands are the ones the creation runs, in the same folders, and planning
// leaves the disk as it was.

#include "app/core/registry/service_registry.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/services/generator/app_id_editor.h"
#include "app/data/services/generator/creation_plan.h"
#include "app/data/services/project_generator_service.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace vantelo;

namespace {

// An unreadable or missing file gives the same empty result as an empty one, so callers for whom
// the difference matters check that the file exists first. For the call log this is useful: a log
// that was just removed reads as no calls.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from this helper, not from the test that called it. A failed open marks the test
// as failed, but the caller still runs its next line.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file and folder under `folder`, relative, sorted.
QStringList tree(const QString &folder)
{
    // Hidden entries are included so that dotfiles such as .fvmrc, or a stray temporary file, show
    // up in the comparisons. Sorting makes two listings comparable, since the iterator promises no
    // order.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// The fakes' record of their calls: "tool<TAB>folder<TAB>arguments…" per line.
QStringList calls(const QString &log)
{
    // The newline that ends the last record would otherwise give an empty extra entry, and the
    // list would not equal the expected calls.
    QStringList lines = QString::fromUtf8(readBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

// Builds the line a fake logs for this command, so that planned commands and real calls compare as
// plain strings. A probe of flutter with --version and no folder, while the current folder is
// /t/cwd, becomes "flutter", "/t/cwd" and "--version" joined by tabs.
QString callLine(const PlannedCommand &command)
{
    // An empty working directory means the command runs in the process's current folder. This
    // gives the right line only while the current folder is the one the command ran in, which
    // holds because it changes just in initTestCase and cleanupTestCase.
    const QString folder = command.workingDirectory.isEmpty() ? QDir::currentPath() : command.workingDirectory;
    return (QStringList{command.program, folder} + command.arguments).join(QLatin1Char('\t'));
}

// A PNG is not text: a logo must be copied as its bytes.
const QByteArray kLogo = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489"
                                             "0000000d49444154789c63f8ffff3f0005fe02fea7d6a4f40000000049454e44ae426082");

} // namespace

// The test functions share one temporary root, one local package registry and one call log, set up
// in initTestCase through the environment, the service registry and the current folder. What
// differs between rows is kept apart: a new generator and a new parent folder for each.
class TestDryRun : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // The values of PATH and the current folder from before the tests, kept so that
    // cleanupTestCase can put them back.
    QByteArray m_oldPath;
    // One log for the planning and the creation. Tests delete it before a phase whose calls they
    // want to count.
    QString m_log;
    QString m_previousFolder;
    test::TestServer m_registry;
    // Numbers the parent folders p0, p1 and so on, so that a project left by one row cannot make
    // the next one fail because its folder exists.
    int m_projects = 0;

    // A configuration as the wizard leaves it, in a parent folder of its own.
    QString configure(ProjectGeneratorService &generator)
    {
        const QString parent = m_root.filePath(QStringLiteral("p%1").arg(m_projects++));
        QDir().mkpath(parent);
        generator.updateProjectName(QStringLiteral("shop_app"));
        generator.updateProjectPath(parent);
        // This flips the choice rather than setting it: the "no platform" case calls it a second
        // time to end with nothing selected.
        generator.togglePlatform(PlatformType::mobile);
        generator.updateIDEOption(IDEOption::none);
        return parent;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fakes' folder goes in front, so a fake is found before a real tool of the same name.
        // The old PATH stays behind it because ordinary programs, such as the cp below, are still
        // needed.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        m_log = m_root.filePath(QStringLiteral("calls.log"));
        // Child processes inherit this process's environment, so this is how the fakes learn where
        // to record their calls.
        qputenv("VANTELO_FAKE_LOG", m_log.toUtf8());
        // These switches could be set in the shell that starts the tests. They are cleared so that
        // the fakes behave the same way on each machine; a test that wants one sets it itself.
        for (const char *name : {"VANTELO_FAKE_FAIL", "VANTELO_FAKE_FVM_VERSIONS", "VANTELO_FAKE_GRADLE",
                                 "VANTELO_FAKE_BLOCK_PATH", "VANTELO_FAKE_ANDROID_LANGUAGE", "VANTELO_FAKE_HANG"})
            qunsetenv(name);

        // Every package has one version, which fits any Dart 3.
        m_registry.routes().Get(R"(/api/packages/([a-z0-9_]+))", [](const httplib::Request &request,
                                                                     httplib::Response &response) {
            // The name comes from the request's path and is echoed in the answer, so a package the
            // generator asks for needs no entry of its own here.
            const std::string name = request.matches[1];
            const nlohmann::json version = {{"version", "1.2.0"},
                                            {"pubspec", {{"name", name}, {"environment", {{"sdk", ">=3.0.0 <4.0.0"}}}}}};
            response.set_content(nlohmann::json{{"name", name}, {"latest", version}, {"versions", {version}}}.dump(),
                                 "application/json");
        });
        // The route is in place before the server starts, so no request can arrive without it. The
        // provider's base address ends in /api, which is where the route's path begins.
        m_registry.start();
        ServiceRegistry::instance().put(std::make_shared<FlutterPackagesProvider>(m_registry.url() + "/api"));

        // The starter template is looked for under the current folder last.
        const QString working = m_root.filePath(QStringLiteral("cwd"));
        // Only the templates folder is made here, not getx_template inside it. When the target
        // does not exist, cp -r gives the copy that name; if it did exist, the copy would land one
        // level deeper, inside it.
        QVERIFY(QDir().mkpath(working + QStringLiteral("/templates")));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(VANTELO_TEMPLATE_DIR),
                                                          working + QStringLiteral("/templates/getx_template")}),
                 0);
        // Has to be read before the change below, or there would be nothing to go back to.
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(working);
    }
    void cleanupTestCase()
    {
        // The current folder lies inside m_root, which deletes its folder when the test object
        // goes, so the process steps out of it first.
        QDir::setCurrent(m_previousFolder);
        // Drops the provider that points at the local server, so that nothing in the registry
        // refers to it once the server is gone.
        ServiceRegistry::instance().clear();
        qputenv("PATH", m_oldPath);
    }

    // The column names and types must match the QFETCH lines of the test. The architecture travels
    // as an int and is cast back there. An empty list or string means that the row leaves that
    // choice alone: no flavors, or no Flutter version set.
    void planIsTheCreation_data()
    {
        QTest::addColumn<int>("architecture");
        QTest::addColumn<bool>("starterTemplate");
        QTest::addColumn<QStringList>("flavors");
        QTest::addColumn<QString>("package");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("flutterVersion");

        QTest::newRow("plain") << int(ArchitectureType::none) << false << QStringList() << "" << false << "";
        QTest::newRow("flavors, app id") << int(ArchitectureType::bloc) << false << QStringList{"dev", "qa", "prod"}
                                         << "com.acme.store" << false << "";
        // The template's main_prod.dart goes again, as no flavor is called prod; FVM installs the version.
        QTest::newRow("getx starter, fvm") << int(ArchitectureType::getx) << true << QStringList{"dev", "staging"}
                                           << "com.acme.store" << false << "3.24.3";
        QTest::newRow("logo") << int(ArchitectureType::riverpod) << false << QStringList() << "" << true << "";
    }
    // The plan is made first and the disk checked, then the same generator, with its settings
    // untouched, really creates the project. A third project, made by running the planned create
    // command alone, shows what the tool leaves by itself. Comparing the three tells which changes
    // come from the generator's own steps and whether the plan names them.
    void planIsTheCreation()
    {
        QFETCH(int, architecture);
        QFETCH(bool, starterTemplate);
        QFETCH(QStringList, flavors);
        QFETCH(QString, package);
        QFETCH(bool, logo);
        QFETCH(QString, flutterVersion);

        ProjectGeneratorService generator;
        const QString parent = configure(generator);
        generator.updatePackageName(package);
        generator.updateArchitecture(ArchitectureType(architecture));
        generator.config().useGetXTemplate = starterTemplate;
        // Derived from the list, so that the switch and the names cannot disagree in a row.
        generator.config().useFlavors = !flavors.isEmpty();
        generator.config().flavorNames = flavors;
        // Flavors reach the Xcode projects of both Apple platforms.
        if (!flavors.isEmpty())
            generator.togglePlatform(PlatformType::desktop);
        if (!flutterVersion.isEmpty())
            generator.updateFlutterVersion(flutterVersion, QStringLiteral("3.5.3"));
        if (logo) {
            // The space in the name is deliberate: a path cut at spaces would not be found.
            const QString logoFile = m_root.filePath(QStringLiteral("brand logo.png"));
            writeBytes(logoFile, kLogo);
            generator.updateAppLogoPath(logoFile);
        }
        generator.setCallbacks([] {});
        // The connection is made before planning starts, so the check for no messages after the
        // creation covers both phases.
        QStringList errors;
        connect(&generator, &ProjectGeneratorService::userMessage, this,
                [&errors](const UserMessage &message) { errors << message.text; });

        // Clears what earlier rows logged; from here to the next removal the log holds the calls
        // of planning.
        QFile::remove(m_log);
        const CreationPlan plan = test::waitFor(generator.planCreation());

        // Nothing written, and only the probes ran.
        QCOMPARE(tree(parent), QStringList());
        // Lists are compared whole, so an extra call, a missing one or a different order fails
        // too, as does a run command that was executed while planning.
        QStringList probes;
        for (const PlannedCommand &command : plan.commands) {
            if (command.kind == PlannedCommand::Kind::probe)
                probes << callLine(command);
        }
        QCOMPARE(calls(m_log), probes);

        // The creation runs the probes again, and the planned list below has probes and runs
        // together. With one probe and one run, keeping the old log would give three calls against
        // two planned.
        QFile::remove(m_log);
        test::waitFor(generator.createProject());
        QCOMPARE(errors, QStringList());
        const QDir project(plan.projectDirectory);
        QVERIFY(project.exists());

        // The same programs with the same arguments in the same folders, in order.
        QStringList planned;
        for (const PlannedCommand &command : plan.commands)
            planned << callLine(command);
        QCOMPARE(calls(m_log), planned);

        // What `flutter create` alone leaves, to tell which files the steps touched.
        const PlannedCommand *create = nullptr;
        // The word is looked for anywhere in the arguments, as a whole argument, so it need not
        // come first. The pointer refers into plan.commands, which is const and lives until the
        // test ends.
        for (const PlannedCommand &command : plan.commands) {
            if (command.arguments.contains(QStringLiteral("create")))
                create = &command;
        }
        QVERIFY(create);
        // configure has already advanced the counter, so the row that uses p0 gets bare1 here. The
        // number still differs from row to row.
        const QString bareParent = m_root.filePath(QStringLiteral("bare%1").arg(m_projects));
        QVERIFY(QDir().mkpath(bareParent));
        QProcess bare;
        bare.setWorkingDirectory(bareParent);
        // This run may reach the log as well, so it has to come after the log was compared with
        // the planned commands.
        bare.start(create->program, create->arguments);
        QVERIFY(bare.waitForFinished(30000));
        QCOMPARE(bare.exitCode(), 0);
        const QDir bareProject(bareParent + QStringLiteral("/shop_app"));

        // The paths the plan names. This loop checks from the plan to the disk; the two loops
        // after it use the set to check from the disk back to the plan.
        QSet<QString> shown;
        for (const PlannedFile &file : plan.files) {
            shown.insert(file.path);
            const QString real = project.filePath(file.path);
            const QByteArray bytes = readBytes(real);
            switch (file.kind) {
            case PlannedFile::Kind::written:
            case PlannedFile::Kind::copied:
                QVERIFY2(QFileInfo(real).isFile(), qPrintable(file.path));
                if (!file.content) {
                    // Made from a file the tool writes (a scheme, the Podfile): described instead.
                    QVERIFY2(!file.change.isEmpty(), qPrintable(file.path));
                    QVERIFY2(!QFileInfo::exists(bareProject.filePath(file.path)), qPrintable(file.path));
                    break;
                }
                // The message gets its three values in one arg call, so a "%1" or "%2" inside a
                // file's text is not taken for a placeholder.
                if (bytes != *file.content)
                    QFAIL(qPrintable(QStringLiteral("%1 differs:\n--- plan\n%2\n--- created\n%3")
                                             .arg(file.path, QString::fromUtf8(*file.content), QString::fromUtf8(bytes))));
                break;
            case PlannedFile::Kind::edited:
                // A real change of a file the tool made.
                QVERIFY2(!file.change.isEmpty(), qPrintable(file.path));
                QVERIFY2(QFileInfo(real).isFile(), qPrintable(file.path));
                QVERIFY2(bytes != readBytes(bareProject.filePath(file.path)), qPrintable(file.path));
                break;
            case PlannedFile::Kind::folder:
                QVERIFY2(QFileInfo(real).isDir(), qPrintable(file.path));
                break;
            // Counts for files the tool itself made, as the second check demands. A template file
            // that is put in and taken out again within one creation is in neither project, so
            // listing it as removed would fail here.
            case PlannedFile::Kind::removed:
                QVERIFY2(!QFileInfo::exists(real), qPrintable(file.path));
                QVERIFY2(QFileInfo::exists(bareProject.filePath(file.path)), qPrintable(file.path));
                break;
            }
        }
        // Nothing the steps change is missing from the plan (FVM's pin is the
        // recorded `fvm use`'s own file).
        for (const QString &path : tree(project.path())) {
            // Folders are skipped, so this pass is about files. A file the bare project lacks, or
            // has with other bytes, must be in the plan.
            const QFileInfo real(project.filePath(path));
            if (real.isDir() || path == QLatin1String(".fvmrc"))
                continue;
            const QString bareFile = bareProject.filePath(path);
            // The existence check is needed because a missing file reads as empty: without it, a
            // new empty file would look unchanged and slip through.
            if (QFileInfo::exists(bareFile) && readBytes(bareFile) == readBytes(real.filePath()))
                continue;
            QVERIFY2(shown.contains(path), qPrintable(path + QStringLiteral(" changed but is not in the plan")));
        }
        // The pass above walks the created project and cannot see what is no longer there. This
        // one walks the bare project to find files that the steps deleted.
        for (const QString &path : tree(bareProject.path())) {
            if (QFileInfo(bareProject.filePath(path)).isFile() && !QFileInfo::exists(project.filePath(path)))
                QVERIFY2(shown.contains(path), qPrintable(path + QStringLiteral(" went but is not in the plan")));
        }
        if (!flavors.isEmpty()) {
            const PlannedFile *gradle = plan.file(QStringLiteral("android/app/build.gradle.kts"));
            QVERIFY(gradle);
            QCOMPARE(gradle->kind, PlannedFile::Kind::edited);
            // The change shown is the block the creation inserted.
            const QString lead = QStringLiteral("`android {`:\n\n");
            // Takes everything after the lead, so the inserted block must be the last thing in the
            // change text. The next checks then look for that same text, unaltered, in the created
            // file.
            const QString block = gradle->change.mid(gradle->change.indexOf(lead) + lead.size());
            QVERIFY(block.contains(QLatin1String("productFlavors")));
            QVERIFY(QString::fromUtf8(readBytes(project.filePath(gradle->path))).contains(block));

            // Every Xcode file, with the settings the creation gave each flavor.
            for (const char *platform : {"ios", "macos"}) {
                const QString folder = QLatin1String(platform);
                const PlannedFile *pbxproj = plan.file(folder + QStringLiteral("/Runner.xcodeproj/project.pbxproj"));
                QVERIFY(pbxproj);
                QCOMPARE(pbxproj->kind, PlannedFile::Kind::edited);
                const QString created = QString::fromUtf8(readBytes(project.filePath(pbxproj->path)));
                // In both rows with flavors the first one is dev, so this is the Apple form of
                // com.acme.store followed by ".dev".
                const QString firstId = AppIdEditor::appleBundleId(package) + QLatin1Char('.') + flavors.first();
                // The closing semicolon keeps the two settings apart: without it, the app's line
                // would also be found inside the RunnerTests line, and one could stand in for the
                // other.
                for (const QString &setting : {QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER = %1;").arg(firstId),
                                               QStringLiteral("PRODUCT_BUNDLE_IDENTIFIER = %1.RunnerTests;").arg(firstId)}) {
                    QVERIFY2(pbxproj->change.contains(setting), qPrintable(pbxproj->change));
                    QVERIFY2(created.contains(setting), qPrintable(setting));
                }
                QCOMPARE(plan.file(folder + QStringLiteral("/Runner/Info.plist"))->kind, PlannedFile::Kind::edited);
                QCOMPARE(plan.file(folder + QStringLiteral("/Podfile"))->kind, PlannedFile::Kind::written);
                for (const QString &flavor : flavors) {
                    // One scheme per flavor, named after it. Its description must mention the
                    // flavor's own build configuration, such as Debug-dev for dev.
                    const PlannedFile *scheme =
                            plan.file(folder + QStringLiteral("/Runner.xcodeproj/xcshareddata/xcschemes/%1.xcscheme").arg(flavor));
                    QVERIFY2(scheme && scheme->change.contains(QStringLiteral("Debug-") + flavor), qPrintable(flavor));
                }
            }
        }
        // An empty list would let the loop below pass without checking a package.
        QVERIFY(!plan.resolvedPackages.isEmpty());
        // Looks for the complete line with its two-space indent, such as "  get: ^4.6.6", so a
        // longer package name that ends the same way or a version that merely begins the same does
        // not match.
        for (const PlannedPackage &package : plan.resolvedPackages)
            QVERIFY2(readBytes(project.filePath(QStringLiteral("pubspec.yaml")))
                             .contains(QStringLiteral("  %1: %2\n").arg(package.name, package.version).toUtf8()),
                     qPrintable(package.name));
    }

    // What would make the creation fail makes the plan fail, with the same
    // reason, and still writes nothing.
    void planFailsAsTheCreationWould_data()
    {
        // The problem is a key that the test turns into a setup step; the expected text is a
        // fragment of the error, matched without regard to case. For keys that start with "version
        // ", the rest is the version to set.
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder exists") << "existing folder" << "Project directory already exists";
        QTest::newRow("logo missing") << "missing logo" << "Could not copy";
        QTest::newRow("no platform") << "no platform" << "select";
        QTest::newRow("probe fails") << "probe fails" << "flutter";
        // FVM would read these as an option and a path.
        QTest::newRow("version an option") << "version --help" << "\"--help\" is not a Flutter version";
        QTest::newRow("version a path") << "version ../../x" << "\"../../x\" is not a Flutter version";
    }
    // Sets up one problem, plans, and expects an exception to come out of waitFor. The folder must
    // then look as it did after the setup.
    void planFailsAsTheCreationWould()
    {
        QFETCH(QString, problem);
        QFETCH(QString, expected);

        ProjectGeneratorService generator;
        const QString parent = configure(generator);
        if (problem == QLatin1String("existing folder"))
            QVERIFY(QDir().mkpath(parent + QStringLiteral("/shop_app/lib")));
        if (problem == QLatin1String("missing logo"))
            generator.updateAppLogoPath(m_root.filePath(QStringLiteral("nowhere.png")));
        if (problem == QLatin1String("no platform"))
            generator.togglePlatform(PlatformType::mobile);
        // A recorded program does not run, so its failure cannot show; only a probe's can.
        if (problem == QLatin1String("probe fails"))
            qputenv("VANTELO_FAKE_FAIL", "flutter:--version");
        // Takes all that follows the first space, so "version ../../x" sets "../../x".
        if (problem.startsWith(QLatin1String("version ")))
            generator.updateFlutterVersion(problem.section(QLatin1Char(' '), 1), QStringLiteral("3.5.3"));
        // Taken after the setup, since the "existing folder" case makes shop_app and shop_app/lib
        // itself and these must still be there afterwards.
        const QStringList before = tree(parent);

        // The variable is unset on both ways out before a macro that may return from the function.
        // Left set, it would make the flutter probe fail in later rows too.
        try {
            test::waitFor(generator.planCreation());
            qunsetenv("VANTELO_FAKE_FAIL");
            QFAIL("the plan succeeded");
        } catch (const std::exception &error) {
            qunsetenv("VANTELO_FAKE_FAIL");
            QVERIFY2(QString::fromUtf8(error.what()).contains(expected, Qt::CaseInsensitive), error.what());
        }
        QCOMPARE(tree(parent), before);
    }

    // Renders a plan built by hand, so neither a process nor the disk is involved and the expected
    // text can be written out in full.
    void textShowsCommandsTreeAndContent()
    {
        CreationPlan plan;
        plan.projectDirectory = QStringLiteral("/work/shop_app");
        plan.commands = {{PlannedCommand::Kind::probe, QStringLiteral("flutter"), {QStringLiteral("--version")}, {}},
                         {PlannedCommand::Kind::run, QStringLiteral("flutter"),
                          {QStringLiteral("create"), QStringLiteral("shop app")}, QStringLiteral("/work")}};
        // README.md comes first in this list but last in the expected tree, so the renderer has to
        // order entries itself. The folders android and app are not entries at all; they come from
        // the paths of the files below them.
        plan.files = {{QStringLiteral("README.md"), PlannedFile::Kind::written, QByteArray("# Shop\n"), {}, {}},
                      {QStringLiteral("android/app/build.gradle.kts"), PlannedFile::Kind::edited, std::nullopt,
                       QStringLiteral("Inserts flavors"), {}},
                      {QStringLiteral("lib/app/models"), PlannedFile::Kind::folder, std::nullopt, {}, {}},
                      {QStringLiteral("lib/main.dart"), PlannedFile::Kind::written, QByteArray("void main() {}\n"), {}, {}}};
        plan.resolvedPackages = {{QStringLiteral("get"), QStringLiteral("^4.6.6"), false}};

        QCOMPARE(fileTreeLines(QStringLiteral("shop_app"), plan.files),
                 QStringList({"shop_app/", "├── android/", "│   └── app/", "│       └── build.gradle.kts  (edited)",
                              "├── lib/", "│   ├── app/", "│   │   └── models/", "│   └── main.dart  (written)",
                              "└── README.md  (written)"}));
        const QString text = renderCreationPlan(plan);
        // An argument with a space is shown in quotes so that it reads as one argument. A command
        // without a folder is shown as running in the current one.
        QVERIFY2(text.contains(QStringLiteral("flutter create \"shop app\"    (in /work)")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("flutter --version    (in the current folder)  [probed")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("get: ^4.6.6")));
        // A file with content shows that content under its heading; an edited one, which has none,
        // shows the description of its change.
        QVERIFY(text.contains(QStringLiteral("==> lib/main.dart (written)\nvoid main() {}\n")));
        QVERIFY(text.contains(QStringLiteral("==> android/app/build.gradle.kts (edited)\nInserts flavors")));
        // Commands, then the tree, then the contents.
        const qsizetype tree = text.indexOf(QStringLiteral("└── README.md"));
        // indexOf gives -1 for text that is not found. As "flutter create" is known to be there, a
        // missing tree would fail this line, and missing contents would fail the next.
        QVERIFY(text.indexOf(QLatin1String("flutter create")) < tree);
        QVERIFY(tree < text.indexOf(QLatin1String("==> README.md")));
    }
};

// Runs the tests with a core application, without a GUI. The moc file is included after the class
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(TestDryRun)
#include "tst_dry_run.moc"
