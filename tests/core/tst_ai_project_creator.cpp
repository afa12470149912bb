// Putting an AI-generated project on disk, with fake Flutter tools first on PATH.

#include "app/core/utils/process_runner.h"
#include "app/data/services/ai_project_creator.h"
#include "support/process_probe.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vantelo;

namespace {

// A file that cannot be opened reads as a null string, which compares equal to an empty one. A
// missing file and an empty file therefore look the same here, so tests that care about the
// difference also check existence or a file list.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file below the folder, as relative paths.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDir dir(folder);
    // QDir::System is what makes a dangling link show up in the listing. Without it, a link to a
    // missing target would be left out. Entries come sorted by name, so two listings of the same
    // tree compare equal.
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                                   QDir::System)) {
        // A link to a folder is listed under its own name and not entered, so files outside the
        // tree don't appear as if they were inside it and a link loop cannot recurse forever. A
        // folder with nothing in it adds no entry.
        if (info.isDir() && !info.isSymLink()) {
            for (const QString &inner : filesBelow(info.filePath()))
                files << info.fileName() + QLatin1Char('/') + inner;
        } else {
            files << info.fileName();
        }
    }
    return files;
}

// Tests lean on these exact values: Workspace::project() repeats the name shop_app, the org
// com.acme comes from the package name, and failingTool() reads files[1] as lib/main.dart.
AiGeneratedProject shopProject()
{
    AiGeneratedProject project;
    project.projectName = QStringLiteral("shop_app");
    project.packageName = QStringLiteral("com.acme.shop");
    project.platforms = {QStringLiteral("android"), QStringLiteral("web")};
    project.files = {
        {QStringLiteral("pubspec.yaml"), QStringLiteral("name: shop_app\ndependencies:\n  get: ^4.6.6\n"), {}},
        {QStringLiteral("lib/main.dart"), QStringLiteral("void main() => runApp(const ShopApp());\n"), {}},
        {QStringLiteral("lib/app/modules/cart/cart_view.dart"), QStringLiteral("class CartView {}\n"), {}},
    };
    return project;
}

// A scratch folder with the parent of the new project, the fakes first on
// PATH and their call log.
class Workspace
{
public:
    // The environment belongs to the whole process, so a test should hold one Workspace at a time.
    // Switches for the fakes have to be set after this constructor, because it clears
    // VANTELO_FAKE_FAIL.
    Workspace()
    {
        parent = dir.filePath(QStringLiteral("projects"));
        outside = dir.filePath(QStringLiteral("outside"));
        QDir().mkpath(parent);
        QDir().mkpath(outside);
        // The old value has to be read before PATH is overwritten, since the destructor puts it
        // back. The fakes go in front of it, so tools without a fake are still found.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        qputenv("VANTELO_FAKE_LOG", dir.filePath(QStringLiteral("calls.log")).toUtf8());
        qunsetenv("VANTELO_FAKE_FAIL");
        qunsetenv("VANTELO_FAKE_BLOCK_PATH");
    }
    // Runs even when a failed QVERIFY or QCOMPARE returns early from the test, so a fail or hang
    // switch set by one test doesn't reach the next.
    ~Workspace()
    {
        qputenv("PATH", m_oldPath);
        for (const char *name : {"VANTELO_FAKE_FAIL", "VANTELO_FAKE_HANG", "VANTELO_FAKE_PIDS"})
            qunsetenv(name);
    }

    QString project(const QString &relative = {}) const
    {
        const QString root = parent + QStringLiteral("/shop_app");
        return relative.isEmpty() ? root : root + QLatin1Char('/') + relative;
    }
    // Each call of a fake tool: "tool<TAB>directory<TAB>arguments…".
    QStringList calls() const
    {
        // With no tool run there is no log, readFile() gives an empty string and skipping empty
        // parts turns that into an empty list. The same flag drops the piece after the last
        // newline.
        return readFile(dir.filePath(QStringLiteral("calls.log"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString create(const AiGeneratedProject &project)
    {
        // The creator is a local, so it has to outlive the task. Waiting here for the result
        // guarantees that, and it also keeps the callback's use of this valid. On a failure,
        // statuses keeps what was reported up to that point.
        AiProjectCreator creator;
        return test::waitFor(creator.create(project, parent, [this](const QString &text) { statuses << text; }));
    }
    // The failure text of a creation that must fail.
    template<class Failure = Exception>
    QString failedCreate(const AiGeneratedProject &project)
    {
        // An exception that is not a Failure passes through and fails the test, so naming a
        // narrower type also checks which type was thrown. The text carries the type as a prefix,
        // such as "Exception: ", which message() leaves out.
        try {
            create(project);
        } catch (const Failure &failure) {
            return failure.text();
        }
        return QStringLiteral("<no failure>");
    }

    QTemporaryDir dir;
    QString parent;
    QString outside;
    QStringList statuses;

private:
    QByteArray m_oldPath;
};

// Builds a log line in the form calls() returns, so {"flutter", dir, "pub", "get"} becomes four
// fields with a tab between each.
QString tab(const QStringList &fields)
{
    return fields.join(QLatin1Char('\t'));
}

} // namespace

// Most tests run a whole creation through Workspace and then look at the call log, the disk and
// the statuses. The path, org and folder-opening tests call the creator's own steps directly,
// which lets them set up the folder first.
class TestAiProjectCreator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createsProjectOverScaffold()
    {
        Workspace ws;
        const AiGeneratedProject project = shopProject();
        QCOMPARE(ws.create(project), ws.project());

        // The whole list is compared, so an extra call or a changed order fails too. The first
        // call runs in the parent because flutter creates shop_app there, the second inside the
        // new project. The org is com.acme.shop without its last piece.
        QCOMPARE(ws.calls(), (QStringList{
            tab({"flutter", ws.parent, "create", "--org", "com.acme", "--platforms", "android,web", "shop_app"}),
            tab({"flutter", ws.project(), "pub", "get"}),
        }));
        // The answer's files replace the scaffold's; the rest of the scaffold stays.
        for (const GeneratedFile &file : project.files)
            QCOMPARE(readFile(ws.project(file.path)), file.content);
        // These paths are not among the three files of the answer, so they can only come from the
        // fake scaffold and show that applying the answer didn't clear the folder.
        QVERIFY(QFile::exists(ws.project(QStringLiteral("test/widget_test.dart"))));
        QVERIFY(QFile::exists(ws.project(QStringLiteral("android/app/src/main/AndroidManifest.xml"))));
        QVERIFY(QDir(ws.project(QStringLiteral("web"))).exists());

        QCOMPARE(ws.statuses, (QStringList{
            "Initializing...",
            "Running flutter create (this may take a moment)...",
            "Applying AI-generated code (3 files)...",
            "Writing file 1/3: pubspec.yaml",
            "Writing file 2/3: main.dart",
            "Writing file 3/3: cart_view.dart",
            "Installing packages (flutter pub get)...",
            "Project created successfully!",
        }));
    }

    void orgFromPackage_data()
    {
        // With three pieces the last one is dropped, with two the name is kept whole, and with
        // fewer the org falls back to com.example.
        QTest::addColumn<QString>("packageName");
        QTest::addColumn<QString>("org");
        QTest::newRow("three pieces") << "com.acme.shop" << "com.acme";
        QTest::newRow("two pieces") << "io.acme" << "io.acme";
        QTest::newRow("one piece") << "shop" << "com.example";
        QTest::newRow("empty") << "" << "com.example";
    }
    void orgFromPackage()
    {
        QFETCH(QString, packageName);
        QFETCH(QString, org);
        QCOMPARE(AiProjectCreator::_getOrgFromPackage(packageName), org);
    }

    // The flutter launcher is a batch file on Windows: its arguments meet the
    // command interpreter, so only plain names get that far.
    void refusedArgumentsRunNothing_data()
    {
        QTest::addColumn<QString>("packageName");
        QTest::addColumn<QStringList>("platforms");
        QTest::addColumn<QString>("message");
        // The check sees the org, not the package name: com.acme&calc.shop loses its last piece
        // first, so the message quotes com.acme&calc.
        QTest::newRow("org with a command") << "com.acme&calc.shop" << QStringList{"android"}
                                            << "Invalid organization: \"com.acme&calc\"";
        QTest::newRow("org in capitals") << "Com.Acme.shop" << QStringList{"android"}
                                         << "Invalid organization: \"Com.Acme\"";
        QTest::newRow("org with a blank") << "com. acme.shop" << QStringList{"android"}
                                          << "Invalid organization: \"com. acme\"";
        // The first platform is valid, so this row shows that the check goes on past it and names
        // the entry that is refused.
        QTest::newRow("platform with a command") << "com.acme.shop" << QStringList{"android", "web|calc"}
                                                 << "Unsupported platform: \"web|calc\"";
        QTest::newRow("platform group, not a platform") << "com.acme.shop" << QStringList{"desktop"}
                                                        << "Unsupported platform: \"desktop\"";
        QTest::newRow("platform in capitals") << "com.acme.shop" << QStringList{"Android"}
                                              << "Unsupported platform: \"Android\"";
    }
    void refusedArgumentsRunNothing()
    {
        QFETCH(QString, packageName);
        QFETCH(QStringList, platforms);
        QFETCH(QString, message);

        Workspace ws;
        AiGeneratedProject project = shopProject();
        project.packageName = packageName;
        project.platforms = platforms;
        QCOMPARE(ws.failedCreate(project), QStringLiteral("Exception: ") + message);
        // An empty log together with a missing folder shows that the refusal comes before flutter
        // create.
        QVERIFY(ws.calls().isEmpty());
        QVERIFY(!QFileInfo::exists(ws.project()));
    }

    // A file path the answer may not use stops the creation before any tool runs,
    // so no half-made project is left; its control characters are never printed raw.
    void refusedAnswerPathRunsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // The NUL is put in through arg() because a plain C string would end at it. In the
        // expected message the doubled backslash stands for one, so the reader sees the four
        // characters \x00.
        QTest::newRow("NUL inside") << QStringLiteral("lib/main.dart%1.txt").arg(QChar(u'\0'))
                                    << "Refused file path \"lib/main.dart\\x00.txt\": holds a control character";
        // The hex escape ends at the bracket, which is not a hex digit, so this is the single
        // character 0x1b followed by the text [2Jx.dart.
        QTest::newRow("escape sequence") << QStringLiteral("lib/\x1b[2Jx.dart")
                                         << "Refused file path \"lib/\\x1b[2Jx.dart\": holds a control character";
        QTest::newRow("climbing") << "../escape.txt" << "Refused file path \"../escape.txt\": climbs out of the project folder";
    }
    void refusedAnswerPathRunsNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        Workspace ws;
        AiGeneratedProject project = shopProject();
        // The bad path goes last, after three good ones, so the test passes only if the whole list
        // is checked before the first tool starts.
        project.files.append({path, QStringLiteral("pwned"), {}});
        QCOMPARE(ws.failedCreate(project), QStringLiteral("Exception: ") + message);
        QVERIFY(ws.calls().isEmpty());
        QVERIFY(!QFileInfo::exists(ws.project()));
    }

    void existingFolderStopsBeforeAnyCommand()
    {
        Workspace ws;
        // An empty folder is enough to stop the creation. It must also stay empty, which the file
        // list checks below.
        QVERIFY(QDir().mkpath(ws.project()));
        QCOMPARE(ws.failedCreate<ProjectExistsException>(shopProject()),
                 QStringLiteral("Exception: Project directory already exists: ") + ws.project());
        QVERIFY(ws.calls().isEmpty());
        QVERIFY(filesBelow(ws.project()).isEmpty());
        QCOMPARE(ws.statuses, QStringList{"Initializing..."});
    }

    void failingTool_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<int>("callCount");
        QTest::addColumn<bool>("filesWritten");
        // A failing call is still logged, hence one call here. In the next row create succeeds,
        // the answer's files are written and the second call fails.
        QTest::newRow("flutter create") << "flutter:create" << 1 << false;
        QTest::newRow("flutter pub get") << "flutter:pub" << 2 << true;
    }
    void failingTool()
    {
        QFETCH(QString, failing);
        QFETCH(int, callCount);
        QFETCH(bool, filesWritten);

        Workspace ws;
        // Set after the Workspace is built, as its constructor clears this variable.
        qputenv("VANTELO_FAKE_FAIL", failing.toUtf8());
        const QString failure = ws.failedCreate<ProcessException>(shopProject());
        QVERIFY2(failure.startsWith(QLatin1String("ProcessException: ")), qPrintable(failure));
        QVERIFY2(failure.contains(QLatin1String("failing as asked")), qPrintable(failure));
        QCOMPARE(ws.calls().size(), callCount);
        // When create fails, the file doesn't hold the answer's text and the comparison is false.
        // When pub get fails, the text is still there afterwards: unlike a cancelled creation, a
        // failed one keeps the written files.
        QCOMPARE(readFile(ws.project(QStringLiteral("lib/main.dart"))) == shopProject().files[1].content, filesWritten);
        QVERIFY(!ws.statuses.contains(QStringLiteral("Project created successfully!")));
    }

    void cancelStopsTheToolAndRemovesTheFolder_data()
    {
        QTest::addColumn<QString>("hanging");
        QTest::newRow("during flutter create") << "flutter:create";
        QTest::newRow("during pub get, files written") << "flutter:pub";
    }
    void cancelStopsTheToolAndRemovesTheFolder()
    {
        QFETCH(QString, hanging);
        Workspace ws;
        const QString pids = ws.dir.filePath(QStringLiteral("pids"));
        qputenv("VANTELO_FAKE_HANG", hanging.toUtf8());
        qputenv("VANTELO_FAKE_PIDS", QFile::encodeName(pids));

        AiProjectCreator creator;
        // Stays empty while the creation runs, which lets the test poll for its end and then tell
        // finished, cancelled and failed apart.
        std::optional<QString> failure;
        // The lambda captures nothing on purpose. The closure is a temporary that is gone after
        // this statement, while the coroutine goes on after its first suspension and captures
        // would dangle. Parameters are copied into the coroutine's frame, so parent is taken by
        // value and the two locals by pointer.
        auto creating = [](AiProjectCreator *creator, QString parent, std::optional<QString> *failure) -> QCoro::Task<> {
            try {
                auto task = creator->create(shopProject(), parent, {});
                co_await task;
                *failure = QStringLiteral("<finished>");
            } catch (const ProcessCancelled &) {
                *failure = QStringLiteral("cancelled");
            } catch (const std::exception &error) {
                *failure = QString::fromUtf8(error.what());
            }
        }(&creator, ws.parent, &failure);
        // Cancelling must hit a tool that is really running, so the test waits until two process
        // ids are on record. They are also what the check after the cancel needs.
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 10000);

        creator.cancel();
        QTRY_VERIFY(failure.has_value());
        QCOMPARE(*failure, QStringLiteral("cancelled"));
        // Processes may take a moment to disappear after the cancel, so this is polled rather than
        // checked once.
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        // In the pub get row the answer's files were already written, so here a filled folder has
        // to be removed as well.
        QVERIFY(!QFileInfo::exists(ws.project()));
    }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("path");
        // What stands in the project folder first: "" nothing, "dir-link" a
        // link to the outside folder, "file-link" a link to a file out there,
        // "dangling" a link to a missing outside path.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");

        QTest::newRow("climbing") << "../escape.txt" << "" << "climbs out of the project folder";
        // Counting depth shows the climb: lib goes to 1, the first .. back to 0 and the second to
        // -1, which is above the project folder.
        QTest::newRow("climbing from inside") << "lib/../../escape.txt" << "" << "climbs out of the project folder";
        QTest::newRow("climbing with backslashes") << "..\\escape.txt" << "" << "climbs out of the project folder";
        QTest::newRow("mixed separators") << "lib\\..\\../escape.txt" << "" << "climbs out of the project folder";
        // Windows drops trailing dots and blanks from a name, so this piece doesn't stay the plain
        // name it seems to be. The row expects the refusal on every platform.
        QTest::newRow("dots Windows trims") << "... /escape.txt" << "" << "climbs out of the project folder";
        // The scratch folder doesn't exist yet when the rows are built, so @outside is a
        // placeholder that the test replaces with the real path.
        QTest::newRow("absolute") << "@outside/escape.txt" << "" << "absolute path";
        QTest::newRow("root-relative backslash") << "\\escape.txt" << "" << "absolute path";
        // Without a slash after the colon, Windows takes this relative to the current folder of
        // drive C, not to the project.
        QTest::newRow("drive-relative") << "C:escape.txt" << "" << "drive-qualified path";
        QTest::newRow("drive-absolute") << "C:\\escape.txt" << "" << "drive-qualified path";
        QTest::newRow("empty") << "" << "" << "empty path";
        QTest::newRow("folder") << "lib/" << "" << "not a file name";
        QTest::newRow("folder with backslash") << "lib\\" << "" << "not a file name";
        QTest::newRow("through a folder link") << "link/escape.txt" << "dir-link" << "leads out of the project folder";
        // The folder deeper doesn't exist behind the link, so the check has to notice the link
        // further up the path and not just look at the direct parent.
        QTest::newRow("through a nested folder link") << "link/deeper/escape.txt" << "dir-link"
                                                       << "leads out of the project folder";
        QTest::newRow("onto a file link") << "link" << "file-link" << "leads out of the project folder";
        // An existence test follows the link and reports nothing there, yet opening it for writing
        // would create missing.txt in the outside folder.
        QTest::newRow("onto a dangling link") << "link" << "dangling" << "leads out of the project folder";
    }
    void refusedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, setup);
        QFETCH(QString, reason);

        Workspace ws;
        const QString projectDir = ws.project();
        QVERIFY(QDir().mkpath(projectDir + QStringLiteral("/lib")));
        const QString victim = ws.outside + QStringLiteral("/victim.txt");
        // The temporary QFile creates an empty file and closes it again at the end of the
        // statement.
        QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
        if (setup == QLatin1String("dir-link"))
            QVERIFY(QFile::link(ws.outside, projectDir + QStringLiteral("/link")));
        else if (setup == QLatin1String("file-link"))
            QVERIFY(QFile::link(victim, projectDir + QStringLiteral("/link")));
        else if (setup == QLatin1String("dangling"))
            QVERIFY(QFile::link(ws.outside + QStringLiteral("/missing.txt"), projectDir + QStringLiteral("/link")));
        // Replaced before the call because the message quotes the path as it was passed in, and
        // the comparison below uses the same string.
        path.replace(QStringLiteral("@outside"), ws.outside);
        // Taken after the links and the victim are in place, and over the whole scratch folder, so
        // a file landing beside the project or in the outside folder would show up.
        const QStringList before = filesBelow(ws.dir.path());

        try {
            AiProjectCreator::_writeFile(projectDir, {path, QStringLiteral("pwned"), {}});
            QFAIL("the path was accepted");
        } catch (const Exception &failure) {
            QCOMPARE(failure.message(), QStringLiteral("Refused file path \"%1\": %2").arg(path, reason));
        }
        QCOMPARE(filesBelow(ws.dir.path()), before);
        // The list compares names only and would miss a write into the existing victim, so its
        // content is checked too. It was created empty.
        QCOMPARE(readFile(victim), QString());
    }

    void acceptedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("landsAt");
        QTest::newRow("nested, folders made") << "lib/app/data/models/item.dart" << "lib/app/data/models/item.dart";
        QTest::newRow("backslash separators") << "lib\\app\\item.dart" << "lib/app/item.dart";
        QTest::newRow("dot pieces") << "./lib/./item.dart" << "lib/item.dart";
        // The name merely begins with two dots. Only a piece that is exactly .. is a step up, so
        // this one must not be refused.
        QTest::newRow("dotted file name") << "lib/..item.dart" << "lib/..item.dart";
        // inner is a link to the project's own lib folder. Links are judged by where they lead, so
        // the file is accepted and arrives in lib.
        QTest::newRow("link that stays inside") << "inner/item.dart" << "lib/item.dart";
        QTest::newRow("existing file replaced") << "lib/main.dart" << "lib/main.dart";
    }
    void acceptedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, landsAt);

        Workspace ws;
        const QString projectDir = ws.project();
        QVERIFY(QDir().mkpath(projectDir + QStringLiteral("/lib")));
        QVERIFY(QFile::link(projectDir + QStringLiteral("/lib"), projectDir + QStringLiteral("/inner")));
        QFile old(projectDir + QStringLiteral("/lib/main.dart"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old text is longer on purpose: if the file were overwritten without being cut, it
        // would read "new text that is longer than the new one" instead of "new".
        old.write("old text that is longer than the new one");
        // Closing flushes the buffered text, so the old content is on disk before _writeFile()
        // replaces it.
        old.close();

        AiProjectCreator::_writeFile(projectDir, {path, QStringLiteral("new"), {}});
        QCOMPARE(readFile(projectDir + QLatin1Char('/') + landsAt), QStringLiteral("new"));
    }

    void refusedPathStopsCreation()
    {
        Workspace ws;
        AiGeneratedProject project = shopProject();
        // The bad path sits between two good ones. If paths were checked only while writing,
        // pubspec.yaml would already be on disk when the refusal came.
        project.files.insert(1, {QStringLiteral("../escape.dart"), QStringLiteral("x"), {}});
        const QString failure = ws.failedCreate(project);
        QCOMPARE(failure, QStringLiteral("Exception: Refused file path \"../escape.dart\": climbs out of the project folder"));
        // From the folder shop_app, one step up is the parent, so this is where the file would
        // have landed.
        QVERIFY(!QFile::exists(ws.parent + QStringLiteral("/escape.dart")));
        // Found before anything runs: no tool, no half-made project, no file written.
        QVERIFY(!QFileInfo::exists(ws.project()));
        QVERIFY(ws.calls().isEmpty());
        QCOMPARE(ws.statuses, QStringList{"Initializing..."});
    }

    void openProjectFolder_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("tools");
        QTest::newRow("VS Code") << "" << QStringList{"code"};
        // The failed editor call is logged as well, so both tools are expected, in the order they
        // were tried.
        QTest::newRow("VS Code fails, file explorer") << "code:*" << QStringList{"code", "xdg-open"};
    }
    void openProjectFolder()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, tools);

        Workspace ws;
        QVERIFY(QDir().mkpath(ws.project()));
        // Set after the Workspace for the same reason as in failingTool(). In the first row the
        // value is empty and the editor is expected to succeed.
        qputenv("VANTELO_FAKE_FAIL", failing.toUtf8());
        AiProjectCreator creator;
        test::waitFor(creator._openProjectFolder(ws.project()));

        QStringList expected;
        // Both tools are expected to run in the test's own current folder and to get the project
        // folder as their single argument.
        for (const QString &tool : tools)
            expected << tab({tool, QDir::currentPath(), ws.project()});
        QCOMPARE(ws.calls(), expected);
    }
};

// Gives the tests a QCoreApplication, whose event loop the processes and coroutines need, without
// requiring a display. The moc include below is needed because a class with Q_OBJECT is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(TestAiProjectCreator)
#include "tst_ai_project_creator.moc"
