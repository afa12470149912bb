/*
 * Exercises IDE detection and project opening without a real IDE. Most tests describe a machine in
 * short strings, which small parsers turn into a FakeMachine; its profile() hands the service
 * callbacks that answer from that data and log what was asked. After the service's task has
 * finished, a test compares the result with the logged file checks, commands and detached starts.
 * The code and cursor editors are launched outside those callbacks, so shell scripts in a
 * temporary PATH folder stand in for them and write down their arguments. Since the callbacks
 * point back at the FakeMachine, it has to outlive the service built from it.
 */
#include "app/data/services/ide_service.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace vantelo;
using System = PlatformProfile::System;

namespace {

// A scripted machine: environment, files, folders with their listings, and
// the answers of the helper programs. It records what was checked and run.
struct FakeMachine {
    QMap<QString, QString> environment;
    QSet<QString> files;
    // Independent of listings: a name that appears in a listing but not here is treated as
    // something other than a folder.
    QSet<QString> directories;
    QMap<QString, QStringList> listings;
    QMap<QString, ProcessResult> answers; // "program arg arg" -> result
    // Pause between the start and end event of each command; at 0 a command finishes without
    // suspending.
    int answerDelayMs = 0;
    // What startDetached reports. The call is recorded in detached whichever value is set.
    bool detachedStarts = true;
    QString currentDirectory = QStringLiteral("C:\\work");

    // Paths passed to fileExists in call order, misses included, so a test can check the search
    // order and not just the hit.
    QStringList fileChecks;
    // With a delay set, events of commands that overlap are interleaved, which is how concurrency
    // becomes visible.
    QStringList events; // "start <command>", "end <command>"
    // One inner list per start: the program first, then its arguments as separate items.
    QList<QStringList> detached;

    // Derived from events rather than stored, so commands appear in starting order even if they
    // end in another. mid(6) drops the six characters of "start ".
    QStringList runs() const
    {
        QStringList started;
        for (const QString &event : events)
            if (event.startsWith(QStringLiteral("start ")))
                started << event.mid(6);
        return started;
    }

    // The returned callbacks capture this FakeMachine by pointer, so fields changed later still
    // take effect, but the object must stay alive and in place while a service uses the profile.
    PlatformProfile profile(System system = System::windows);
};

// Program and arguments are taken by value so that they live in the coroutine frame across the
// pause; references could dangle once the caller's expression ends. The machine is only pointed to
// and must outlive the task.
QCoro::Task<ProcessResult> scriptedRun(FakeMachine *machine, QString program, QStringList arguments)
{
    // The joined text is both the log entry and the lookup key: "where" with the argument "code"
    // becomes "where code". It has to match the left side of an answers line character for
    // character.
    const QString command = (QStringList{program} + arguments).join(QLatin1Char(' '));
    machine->events << QStringLiteral("start ") + command;
    if (machine->answerDelayMs > 0) {
        auto pause = QCoro::sleepFor(std::chrono::milliseconds(machine->answerDelayMs));
        co_await pause;
    }
    machine->events << QStringLiteral("end ") + command;
    // A command without a scripted answer fails with exit code 1 and no standard output, so a test
    // lists just the commands that should succeed or fail in a special way.
    co_return machine->answers.value(command, ProcessResult{1, QString(), QStringLiteral("not found")});
}

PlatformProfile FakeMachine::profile(System system)
{
    PlatformProfile profile;
    profile.system = system;
    // An unset variable comes back as a null string, the same as value() on a missing key.
    profile.environment = [this](const QString &name) { return environment.value(name); };
    profile.fileExists = [this](const QString &path) {
        // Recorded before the lookup so that misses are logged too; candidateOrder relies on this.
        fileChecks << path;
        return files.contains(path);
    };
    profile.directoryExists = [this](const QString &path) { return directories.contains(path); };
    // A folder without a listing reads as empty, not as an error. Tests that need an error replace
    // this callback.
    profile.directoryEntries = [this](const QString &path) { return listings.value(path); };
    // The runner is ignored, so commands sent through shellRun start no process. The strings are
    // moved into the coroutine's own parameters.
    profile.shellRun = [this](ProcessRunner &, QString program, QStringList arguments) {
        return scriptedRun(this, std::move(program), std::move(arguments));
    };
    profile.startDetached = [this](QString program, QStringList arguments) {
        // Logged before the result is returned, so a refused start still counts as an attempt.
        detached << (QStringList{program} + arguments);
        return detachedStarts;
    };
    profile.currentDirectory = [this]() { return currentDirectory; };
    return profile;
}

// "NAME=value" pairs.
QMap<QString, QString> environmentOf(const QStringList &pairs)
{
    QMap<QString, QString> environment;
    // Splits at the first '=' only: section 0 is the name, and everything from section 1 on is the
    // value, further '=' signs included. "LOCALAPPDATA=L:" gives the name LOCALAPPDATA and the
    // value L:.
    for (const QString &pair : pairs)
        environment.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return environment;
}

// "command => exit|output" lines.
QMap<QString, ProcessResult> answersOf(const QStringList &lines)
{
    QMap<QString, ProcessResult> answers;
    for (const QString &line : lines) {
        // The first " => " separates command from result, and each line must contain one. The + 4
        // below skips exactly those four characters.
        const qsizetype arrow = line.indexOf(QStringLiteral(" => "));
        const QString result = line.mid(arrow + 4);
        // "0|C:\A\code.cmd" gives exit code 0 and the rest as output; later '|' characters stay in
        // the output. toInt() yields 0 for text that is no number, so a mistyped exit code would
        // read as success.
        answers.insert(line.left(arrow), ProcessResult{result.section(QLatin1Char('|'), 0, 0).toInt(),
                                                       result.section(QLatin1Char('|'), 1), QString()});
    }
    return answers;
}

// "folder => name,name" lines.
QMap<QString, QStringList> listingsOf(const QStringList &lines)
{
    QMap<QString, QStringList> listings;
    for (const QString &line : lines) {
        // "T: => a,b" gives the folder T: the entries a and b in that order. The order matters,
        // because the toolbox walk follows it.
        const qsizetype arrow = line.indexOf(QStringLiteral(" => "));
        listings.insert(line.left(arrow), line.mid(arrow + 4).split(QLatin1Char(','), Qt::SkipEmptyParts));
    }
    return listings;
}

// Written the way scriptedRun joins a command. The space inside the key name looks like the spaces
// between arguments, so this text cannot show where one argument ends.
const QString kRegistryQuery =
    QStringLiteral("reg query HKEY_LOCAL_MACHINE\\SOFTWARE\\Android Studio /v Path");
// Must stay below the folder named in kBobLocal, since the service derives the toolbox folder from
// LOCALAPPDATA. Changing one without the other makes the toolbox rows miss.
const QString kToolbox = QStringLiteral("C:\\Users\\bob\\AppData\\Local\\JetBrains\\Toolbox\\apps\\AndroidStudio");
const QString kBobLocal = QStringLiteral("LOCALAPPDATA=C:\\Users\\bob\\AppData\\Local");

} // namespace

// Lets these types travel through test data columns and QFETCH. The macro has to stand outside the
// namespace of the type.
Q_DECLARE_METATYPE(vantelo::IDEOption)
Q_DECLARE_METATYPE(vantelo::PlatformProfile::System)

class TestIdeService : public QObject
{
    Q_OBJECT

private:
    // Replaced before every test function and data row, which deletes the previous folder together
    // with its scripts and .args files. No row can see what an earlier one ran.
    std::unique_ptr<QTemporaryDir> m_bin;
    QByteArray m_savedPath;

    // A stand-in program on PATH that writes its arguments, one a line, to <name>.args.
    void writeFake(const QString &name, int exitCode = 0)
    {
        // QVERIFY in a helper returns from the helper only: the test is marked as failed, but its
        // body carries on.
        QFile file(m_bin->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.args'\nexit %2\n")
                       .arg(m_bin->filePath(name))
                       .arg(exitCode)
                       .toUtf8());
        // Closed before anyone runs it: the content must be flushed, and Linux refuses to execute
        // a file that is still open for writing.
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }

    QString argumentsOf(const QString &name) const
    {
        // The .args file exists only if the script ran, so a missing file means the program was
        // never started. The marker text keeps that apart from a run that left some other content.
        QFile file(m_bin->filePath(name + QStringLiteral(".args")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(not run)");
        return QString::fromUtf8(file.readAll());
    }

private Q_SLOTS:
    // PATH belongs to the whole process, so the original is kept once here and put back after the
    // last test.
    void initTestCase() { m_savedPath = qgetenv("PATH"); }
    void cleanupTestCase() { qputenv("PATH", m_savedPath); }

    // Only the fakes a test writes are on PATH, so real IDEs never start.
    void init()
    {
        m_bin = std::make_unique<QTemporaryDir>();
        QVERIFY(m_bin->isValid());
        // Set in the process environment, so it steers both the program lookup and what child
        // processes inherit.
        qputenv("PATH", QFile::encodeName(m_bin->path()));
    }

    // Each row gives a machine and the exact commands detection may run on it. An empty runs list
    // means a fixed path was found on disk and no helper program was needed.
    void detect_data()
    {
        // The columns must be declared in the order in which each row streams its values, and with
        // the same types; Qt Test aborts on a mismatch.
        QTest::addColumn<IDEOption>("ide");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("directories");
        QTest::addColumn<QStringList>("listings");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("expected"); // empty: not installed
        QTest::addColumn<QStringList>("runs");

        const QString bobCode = QStringLiteral(R"(C:\Users\bob\AppData\Local\Programs\Microsoft VS Code\Code.exe)");
        // The system path is listed first on purpose of contrast: files become an unordered set,
        // so the user path can win only through the service's own search order.
        QTest::newRow("vscode: user install before system install")
            << IDEOption::vscode << QStringList{kBobLocal}
            << QStringList{R"(C:\Program Files\Microsoft VS Code\Code.exe)", bobCode} << QStringList{}
            << QStringList{} << QStringList{} << bobCode << QStringList{};
        QTest::newRow("vscode: insiders only")
            << IDEOption::vscode << QStringList{kBobLocal}
            << QStringList{R"(C:\Users\bob\AppData\Local\Programs\Microsoft VS Code Insiders\Code - Insiders.exe)"}
            << QStringList{} << QStringList{} << QStringList{}
            << R"(C:\Users\bob\AppData\Local\Programs\Microsoft VS Code Insiders\Code - Insiders.exe)"
            << QStringList{};
        // Without LOCALAPPDATA the local folder is built from USERNAME: alice leads to
        // C:\Users\alice\AppData\Local.
        QTest::newRow("vscode: LOCALAPPDATA unset, USERNAME alice")
            << IDEOption::vscode << QStringList{"USERNAME=alice"}
            << QStringList{R"(C:\Users\alice\AppData\Local\Programs\Microsoft VS Code\Code.exe)"} << QStringList{}
            << QStringList{} << QStringList{}
            << R"(C:\Users\alice\AppData\Local\Programs\Microsoft VS Code\Code.exe)" << QStringList{};
        // With USERNAME unset as well, the user folder falls back to Default.
        QTest::newRow("vscode: no user name either")
            << IDEOption::vscode << QStringList{}
            << QStringList{R"(C:\Users\Default\AppData\Local\Programs\Microsoft VS Code\Code.exe)"}
            << QStringList{} << QStringList{} << QStringList{}
            << R"(C:\Users\Default\AppData\Local\Programs\Microsoft VS Code\Code.exe)" << QStringList{};
        QTest::newRow("vscode: ProgramFiles(x86) from the environment")
            << IDEOption::vscode << QStringList{"ProgramFiles(x86)=E:\\Apps86"}
            << QStringList{R"(E:\Apps86\Microsoft VS Code\Code.exe)"} << QStringList{} << QStringList{}
            << QStringList{} << R"(E:\Apps86\Microsoft VS Code\Code.exe)" << QStringList{};
        // The first line wins and its carriage return is cut off. No file exists on this machine,
        // so for VS Code the answer of where is taken without a check on disk.
        QTest::newRow("vscode: where prints two lines")
            << IDEOption::vscode << QStringList{} << QStringList{} << QStringList{} << QStringList{}
            << QStringList{"where code => 0|C:\\A\\code.cmd\r\nC:\\B\\code.cmd\r\n"} << R"(C:\A\code.cmd)"
            << QStringList{"where code"};
        // Exit code 0 with blank output is no hit, so the version probe runs next. It yields a
        // label instead of a file path, which callers must not treat as something on disk.
        QTest::newRow("vscode: where prints nothing, version probe answers")
            << IDEOption::vscode << QStringList{} << QStringList{} << QStringList{} << QStringList{}
            << QStringList{"where code => 0|\r\n", "code --version => 0|1.90.0"} << "code (in PATH)"
            << QStringList{"where code", "code --version"};
        // where has no scripted answer and so exits 1. The probe is judged by its exit code: empty
        // output with code 0 still counts as installed.
        QTest::newRow("cursor: where fails, version probe answers")
            << IDEOption::cursor << QStringList{} << QStringList{} << QStringList{} << QStringList{}
            << QStringList{"cursor --version => 0|"} << "cursor (in PATH)"
            << QStringList{"where cursor", "cursor --version"};
        QTest::newRow("cursor: nothing anywhere")
            << IDEOption::cursor << QStringList{} << QStringList{} << QStringList{} << QStringList{}
            << QStringList{"cursor --version => 2|"} << "" << QStringList{"where cursor", "cursor --version"};
        // Each level has to be both listed by its parent and present as a folder for the walk to
        // get down to 241.1.
        QTest::newRow("android studio: toolbox build folder")
            << IDEOption::androidStudio << QStringList{kBobLocal}
            << QStringList{kToolbox + R"(\ch-0\241.1\bin\studio64.exe)"}
            << QStringList{kToolbox, kToolbox + "\\ch-0", kToolbox + "\\ch-0\\241.1"}
            << QStringList{kToolbox + " => ch-0", kToolbox + "\\ch-0 => 241.1"} << QStringList{}
            << kToolbox + R"(\ch-0\241.1\bin\studio64.exe)" << QStringList{};
        // The folder is what follows REG_SZ, with the trailing spaces removed; \bin\studio64.exe
        // is then appended and looked up on disk.
        QTest::newRow("android studio: registry folder")
            << IDEOption::androidStudio << QStringList{} << QStringList{R"(E:\Studio\bin\studio64.exe)"}
            << QStringList{} << QStringList{}
            << QStringList{kRegistryQuery
                           + " => 0|\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Android Studio\r\n    Path    REG_SZ    "
                             "E:\\Studio  \r\n\r\n"}
            << R"(E:\Studio\bin\studio64.exe)" << QStringList{kRegistryQuery};
        // A registry folder without the program does not end the search: E:\Studio is dropped and
        // where is asked next.
        QTest::newRow("android studio: registry folder lacks the program, where finds it")
            << IDEOption::androidStudio << QStringList{} << QStringList{R"(F:\AS\bin\studio64.exe)"}
            << QStringList{} << QStringList{}
            << QStringList{kRegistryQuery + " => 0|    Path    REG_SZ    E:\\Studio\r\n",
                           "where studio64.exe => 0|F:\\AS\\bin\\studio64.exe\r\n"}
            << R"(F:\AS\bin\studio64.exe)" << QStringList{kRegistryQuery, "where studio64.exe"};
        // Unlike the VS Code row above, a path that where reports for Android Studio must exist on
        // disk. There is no version probe after it either.
        QTest::newRow("android studio: where names a missing file")
            << IDEOption::androidStudio << QStringList{} << QStringList{} << QStringList{} << QStringList{}
            << QStringList{"where studio64.exe => 0|G:\\gone\\studio64.exe\r\n"} << ""
            << QStringList{kRegistryQuery, "where studio64.exe"};
        // The older program name is still one of the fixed paths, so it is found before the
        // registry or where is consulted.
        QTest::newRow("android studio: studio.exe as the last path")
            << IDEOption::androidStudio << QStringList{"ProgramFiles(x86)=X:"}
            << QStringList{R"(X:\Android\Android Studio\bin\studio.exe)"} << QStringList{} << QStringList{}
            << QStringList{} << R"(X:\Android\Android Studio\bin\studio.exe)" << QStringList{};
    }

    void detect()
    {
        QFETCH(IDEOption, ide);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, files);
        QFETCH(QStringList, directories);
        QFETCH(QStringList, listings);
        QFETCH(QStringList, answers);
        QFETCH(QString, expected);
        QFETCH(QStringList, runs);

        // Declared before the service and therefore destroyed after it, which keeps the callbacks
        // valid for the service's whole life.
        FakeMachine machine;
        machine.environment = environmentOf(environment);
        machine.files = QSet<QString>(files.cbegin(), files.cend());
        machine.directories = QSet<QString>(directories.cbegin(), directories.cend());
        machine.listings = listingsOf(listings);
        machine.answers = answersOf(answers);
        IDEService service(machine.profile());

        const DetectedIDE result = test::waitFor(ide == IDEOption::vscode          ? service.detectVSCode()
                                                 : ide == IDEOption::androidStudio ? service.detectAndroidStudio()
                                                                                   : service.detectCursor());
        QCOMPARE(result.ide, ide);
        // An empty expected string stands for "not installed". The flag is checked on its own
        // because value_or below makes a missing path and an empty one look alike.
        QCOMPARE(result.isInstalled, !expected.isEmpty());
        QCOMPARE(result.path.value_or(QString()), expected);
        // Compares the complete list, so an extra, missing or reordered command fails the row.
        QCOMPARE(machine.runs(), runs);
    }

    // The environment maps each variable to a drive letter of its own: L: for LOCALAPPDATA, P: for
    // ProgramFiles, X: for ProgramFiles(x86). Each expected path thus shows where its root came
    // from, while C: and D: are fixed roots.
    void candidateOrder_data()
    {
        QTest::addColumn<IDEOption>("ide");
        QTest::addColumn<QStringList>("checked");

        // The regular build is tried in all three variable roots before Insiders, so Insiders is
        // chosen only when those have no regular build. The fixed C: and D: folders come last.
        QTest::newRow("vscode") << IDEOption::vscode
                                << QStringList{R"(L:\Programs\Microsoft VS Code\Code.exe)",
                                               R"(P:\Microsoft VS Code\Code.exe)",
                                               R"(X:\Microsoft VS Code\Code.exe)",
                                               R"(L:\Programs\Microsoft VS Code Insiders\Code - Insiders.exe)",
                                               R"(P:\Microsoft VS Code Insiders\Code - Insiders.exe)",
                                               R"(C:\VSCode\Code.exe)",
                                               R"(D:\VSCode\Code.exe)"};
        QTest::newRow("cursor") << IDEOption::cursor
                                << QStringList{R"(L:\Programs\cursor\Cursor.exe)", R"(L:\cursor\Cursor.exe)",
                                               R"(P:\Cursor\Cursor.exe)", R"(X:\Cursor\Cursor.exe)",
                                               R"(C:\Cursor\Cursor.exe)", R"(D:\Cursor\Cursor.exe)"};
        // studio.exe is tried only after every studio64.exe candidate. The ch-0 entry is a fixed
        // guess, separate from the walk through the toolbox folder.
        QTest::newRow("android studio")
            << IDEOption::androidStudio
            << QStringList{R"(P:\Android\Android Studio\bin\studio64.exe)",
                           R"(X:\Android\Android Studio\bin\studio64.exe)",
                           R"(L:\Programs\Android Studio\bin\studio64.exe)",
                           R"(L:\Android\Android Studio\bin\studio64.exe)",
                           R"(L:\JetBrains\Toolbox\apps\AndroidStudio\ch-0\bin\studio64.exe)",
                           R"(C:\Android\Android Studio\bin\studio64.exe)",
                           R"(D:\Android Studio\bin\studio64.exe)",
                           R"(D:\Program Files\Android\Android Studio\bin\studio64.exe)",
                           R"(P:\Android\Android Studio\bin\studio.exe)",
                           R"(X:\Android\Android Studio\bin\studio.exe)"};
    }

    void candidateOrder()
    {
        QFETCH(IDEOption, ide);
        QFETCH(QStringList, checked);

        // With no files, every candidate misses and the search runs through to the end. With no
        // folders and no scripted answers, the toolbox walk, registry and where add no paths of
        // their own to fileChecks.
        FakeMachine machine;
        machine.environment = environmentOf({"LOCALAPPDATA=L:", "ProgramFiles=P:", "ProgramFiles(x86)=X:"});
        IDEService service(machine.profile());
        const DetectedIDE result = test::waitFor(ide == IDEOption::vscode          ? service.detectVSCode()
                                                 : ide == IDEOption::androidStudio ? service.detectAndroidStudio()
                                                                                   : service.detectCursor());
        QVERIFY(!result.isInstalled);
        QCOMPARE(machine.fileChecks, checked);
    }

    // T: plays the toolbox folder, with channels below it and builds below each channel. The rows
    // fix the order of the walk and its depth.
    void toolboxWalk_data()
    {
        QTest::addColumn<QStringList>("directories");
        QTest::addColumn<QStringList>("listings");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");

        QTest::newRow("a channel's own program before its builds")
            << QStringList{"T:", "T:\\ch-0", "T:\\ch-0\\b1"} << QStringList{"T: => ch-0", "T:\\ch-0 => b1"}
            << QStringList{"T:\\ch-0\\b1\\bin\\studio64.exe", "T:\\ch-0\\bin\\studio64.exe"}
            << "T:\\ch-0\\bin\\studio64.exe";
        // a\old has no program and a\new has one, so the walk has to finish channel a before it
        // looks at b, although b holds a program one level higher.
        QTest::newRow("all builds of one channel before the next channel")
            << QStringList{"T:", "T:\\a", "T:\\a\\old", "T:\\a\\new", "T:\\b"}
            << QStringList{"T: => a,b", "T:\\a => old,new"}
            << QStringList{"T:\\a\\new\\bin\\studio64.exe", "T:\\b\\bin\\studio64.exe"}
            << "T:\\a\\new\\bin\\studio64.exe";
        QTest::newRow("listing order, not name order")
            << QStringList{"T:", "T:\\z", "T:\\a"} << QStringList{"T: => z,a"}
            << QStringList{"T:\\a\\bin\\studio64.exe", "T:\\z\\bin\\studio64.exe"} << "T:\\z\\bin\\studio64.exe";
        // A program is placed below notes.txt as bait: it would be found first if the walk did not
        // ask whether an entry is a folder.
        QTest::newRow("plain files are skipped")
            << QStringList{"T:", "T:\\ch-1"} << QStringList{"T: => notes.txt,ch-1"}
            << QStringList{"T:\\notes.txt\\bin\\studio64.exe", "T:\\ch-1\\bin\\studio64.exe"}
            << "T:\\ch-1\\bin\\studio64.exe";
        // The only program sits three levels down, one below the builds, and must stay unfound.
        QTest::newRow("no deeper than builds")
            << QStringList{"T:", "T:\\a", "T:\\a\\b", "T:\\a\\b\\c"} << QStringList{"T: => a", "T:\\a => b", "T:\\a\\b => c"}
            << QStringList{"T:\\a\\b\\c\\bin\\studio64.exe"} << "";
        QTest::newRow("folder missing") << QStringList{} << QStringList{} << QStringList{} << "";
    }

    void toolboxWalk()
    {
        QFETCH(QStringList, directories);
        QFETCH(QStringList, listings);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);

        FakeMachine machine;
        machine.directories = QSet<QString>(directories.cbegin(), directories.cend());
        machine.listings = listingsOf(listings);
        machine.files = QSet<QString>(files.cbegin(), files.cend());
        IDEService service(machine.profile());
        const auto found = test::waitFor(service._findAndroidStudioInToolbox(QStringLiteral("T:")));
        QCOMPARE(found.value_or(QString()), expected);
    }

    void failingFileSystemMeansNotInstalled()
    {
        FakeMachine machine;
        // The folder has to exist, otherwise the walk could stop before it reaches the listing
        // that throws.
        machine.directories = {kToolbox};
        machine.environment = environmentOf({kBobLocal});
        PlatformProfile profile = machine.profile();
        profile.directoryEntries = [](const QString &) -> QStringList { throw std::runtime_error("access denied"); };
        IDEService service(profile);
        // The exception is turned into an empty result instead of escaping from the task.
        QCOMPARE(test::waitFor(service._findAndroidStudioInToolbox(kToolbox)), std::nullopt);

        // Set only after the first service has finished, for use by the second one.
        profile.fileExists = [](const QString &) -> bool { throw std::runtime_error("device not ready"); };
        IDEService broken(profile);
        QCOMPARE(test::waitFor(broken.detectVSCode()), (DetectedIDE{IDEOption::vscode, false, std::nullopt}));
        QVERIFY(machine.events.isEmpty()); // a failed path check stops before any command
    }

    void noIdeStillGivesSixEntries()
    {
        FakeMachine machine;
        IDEService service(machine.profile());
        // The order is part of the contract. The entries that stand for no particular editor count
        // as installed, without a path, even on an empty machine.
        const QList<DetectedIDE> expected{
            {IDEOption::autoDetect, true, std::nullopt},    {IDEOption::vscode, false, std::nullopt},
            {IDEOption::androidStudio, false, std::nullopt}, {IDEOption::cursor, false, std::nullopt},
            {IDEOption::fileExplorer, true, std::nullopt},  {IDEOption::none, true, std::nullopt},
        };
        QVERIFY(test::waitFor(service.detectAvailableIDEs()) == expected);
    }

    void detectionsRunConcurrently()
    {
        FakeMachine machine;
        // The pause keeps each command open long enough for the others to start. Run one after
        // another, the second event would be "end where code" instead of another start.
        machine.answerDelayMs = 50;
        machine.answers = answersOf({"where code => 0|C:\\bin\\code.cmd"});
        IDEService service(machine.profile());
        const QList<DetectedIDE> found = test::waitFor(service.detectAvailableIDEs());

        QCOMPARE(found.size(), 6);
        QCOMPARE(found.at(1), (DetectedIDE{IDEOption::vscode, true, QStringLiteral("C:\\bin\\code.cmd")}));
        // All three had started a command before the first one answered.
        QCOMPARE(machine.events.mid(0, 3),
                 (QStringList{"start where code", "start " + kRegistryQuery, "start where cursor"}));
    }

    // Rows cover both path styles. The current directory matters only for paths that lack a root
    // or, on Windows, a drive.
    void normalizePath_data()
    {
        QTest::addColumn<System>("system");
        QTest::addColumn<QString>("currentDirectory");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");

        QTest::newRow("relative with ..") << System::windows << "C:\\work" << "projects\\..\\demo" << "C:\\work\\demo";
        QTest::newRow("forward slashes, doubled, dot")
            << System::windows << "C:\\work" << "C:/Users//bob/./apps/" << "C:\\Users\\bob\\apps";
        // Surplus ".." parts are dropped at the root, so both disappear and x ends up directly
        // below C:.
        QTest::newRow("no climbing above the drive") << System::windows << "C:\\work" << "C:\\..\\..\\x" << "C:\\x";
        // The trailing separator is removed elsewhere but must stay here, since D: alone means the
        // current folder of that drive on Windows.
        QTest::newRow("drive root stays") << System::windows << "C:\\work" << "D:\\" << "D:\\";
        // A leading separator without a drive takes only the drive from the current directory:
        // E:\work contributes E: and not work.
        QTest::newRow("root of the current drive") << System::windows << "E:\\work" << "\\tmp\\a" << "E:\\tmp\\a";
        // Server and share together form the root, so ".." removes x and leaves the share alone.
        QTest::newRow("network share keeps its root")
            << System::windows << "C:\\work" << "\\\\server\\share\\x\\..\\y" << "\\\\server\\share\\y";
        QTest::newRow("posix relative") << System::linux << "/home/u" << "projects/../demo" << "/home/u/demo";
        QTest::newRow("posix absolute") << System::linux << "/home/u" << "/a//b/./c/.." << "/a/b";
    }

    void normalizePath()
    {
        QFETCH(System, system);
        QFETCH(QString, currentDirectory);
        QFETCH(QString, path);
        QFETCH(QString, expected);

        FakeMachine machine;
        machine.currentDirectory = currentDirectory;
        QCOMPARE(IDEService(machine.profile(system))._normalizePath(path), expected);
    }

    // The expected log text tells a program that could not be found from one that ran and returned
    // a failure code.
    void editorFailureFallsBackToExplorer_data()
    {
        QTest::addColumn<IDEOption>("option");
        QTest::addColumn<int>("fakeExitCode"); // -1: no program on PATH
        QTest::addColumn<QString>("logged");

        QTest::newRow("vscode missing") << IDEOption::vscode << -1
                                        << "VS Code error: ProcessException: Program not found: code";
        QTest::newRow("vscode exits 1") << IDEOption::vscode << 1
                                        << "VS Code error: ProcessException: code exited with code 1";
        QTest::newRow("cursor missing") << IDEOption::cursor << -1
                                        << "Cursor error: ProcessException: Program not found: cursor";
    }

    void editorFailureFallsBackToExplorer()
    {
        QFETCH(IDEOption, option);
        QFETCH(int, fakeExitCode);
        QFETCH(QString, logged);

        const QString program = option == IDEOption::vscode ? QStringLiteral("code") : QStringLiteral("cursor");
        if (fakeExitCode >= 0)
            writeFake(program, fakeExitCode);
        FakeMachine machine;
        // The fallback checks that the folder exists before it opens the explorer, so it must be
        // present for the command to be run.
        machine.directories = {QStringLiteral("C:\\work\\demo")};
        IDEService service(machine.profile());
        test::LogCapture log;
        test::waitFor(service.openProjectInIDE(QStringLiteral("demo"), option));

        QVERIFY2(log.contains(logged), qPrintable(log.text()));
        if (fakeExitCode >= 0)
            QCOMPARE(argumentsOf(program), QStringLiteral("C:\\work\\demo\n"));
        // The explorer goes through the profile while the editors do not, so it is the only logged
        // command. It has no scripted answer and exits 1, yet the check below still expects it to
        // be reported as opened.
        QCOMPARE(machine.runs(), QStringList{"explorer C:\\work\\demo"});
        QVERIFY(log.contains(QStringLiteral("Opened in file explorer: C:\\work\\demo")));
    }

    // Automatic choice tries VS Code, then Android Studio, then Cursor. Only the last is available
    // here, so the first two must fail without ending the attempt.
    void autoWithOnlyCursor()
    {
        writeFake(QStringLiteral("cursor"));
        FakeMachine machine;
        machine.directories = {QStringLiteral("C:\\work\\demo")};
        IDEService service(machine.profile());
        test::LogCapture log;
        test::waitFor(service.openProjectInIDE(QStringLiteral("projects\\..\\demo"), IDEOption::autoDetect));

        QCOMPARE(argumentsOf(QStringLiteral("cursor")), QStringLiteral("C:\\work\\demo\n"));
        QVERIFY(log.contains(QStringLiteral("VS Code error: ")));
        // Not being installed is no error: Android Studio is skipped without a log entry, whereas
        // the failed VS Code launch is logged.
        QVERIFY(!log.contains(QStringLiteral("Android Studio error: ")));
        QVERIFY(machine.detached.isEmpty());
        // Tests for the one command instead of comparing the whole list, because the search for
        // Android Studio leaves its own commands in it.
        QVERIFY(!machine.runs().contains(QStringLiteral("explorer C:\\work\\demo")));
    }

    void autoFirstEditorWins()
    {
        writeFake(QStringLiteral("code"));
        writeFake(QStringLiteral("cursor"));
        FakeMachine machine;
        IDEService service(machine.profile());
        // C:\p is not among the machine's folders, so opening in an editor does not depend on the
        // existence check that the explorer makes.
        test::waitFor(service.openProjectInIDE(QStringLiteral("C:\\p"), IDEOption::autoDetect));
        QCOMPARE(argumentsOf(QStringLiteral("code")), QStringLiteral("C:\\p\n"));
        QCOMPARE(argumentsOf(QStringLiteral("cursor")), QStringLiteral("(not run)"));
        QVERIFY(machine.events.isEmpty()); // Android Studio was never looked for
    }

    // Both rows find the program by different routes but must end in the same kind of start.
    void androidStudioStartsDetached_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("directories");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("executable");

        QTest::newRow("toolbox")
            << QStringList{kToolbox + R"(\ch-0\241.1\bin\studio64.exe)"}
            << QStringList{kToolbox, kToolbox + "\\ch-0", kToolbox + "\\ch-0\\241.1"} << QStringList{}
            << kToolbox + R"(\ch-0\241.1\bin\studio64.exe)";
        QTest::newRow("registry") << QStringList{R"(E:\Studio\bin\studio64.exe)"} << QStringList{}
                                  << QStringList{kRegistryQuery + " => 0|    Path    REG_SZ    E:\\Studio\r\n"}
                                  << R"(E:\Studio\bin\studio64.exe)";
    }

    void androidStudioStartsDetached()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, directories);
        QFETCH(QStringList, answers);
        QFETCH(QString, executable);

        FakeMachine machine;
        machine.environment = environmentOf({kBobLocal});
        machine.files = QSet<QString>(files.cbegin(), files.cend());
        machine.directories = QSet<QString>(directories.cbegin(), directories.cend());
        // Set for both rows, but without effect in the registry row: its folder set is empty, so
        // the toolbox walk finds nothing to enter.
        machine.listings = listingsOf({kToolbox + " => ch-0", kToolbox + "\\ch-0 => 241.1"});
        machine.answers = answersOf(answers);
        IDEService service(machine.profile());
        test::waitFor(service.openProjectInIDE(QStringLiteral("projects\\..\\demo"), IDEOption::androidStudio));

        // Exactly one start, with the program and the resolved project path as separate items, so
        // no quoting is involved.
        QCOMPARE(machine.detached, (QList<QStringList>{{executable, QStringLiteral("C:\\work\\demo")}}));
        QVERIFY(!machine.runs().contains(QStringLiteral("explorer C:\\work\\demo")));
    }

    // Covers two ways to fail: a program that is found but will not start, which is logged, and
    // one that is not found, which is not. Both have to end in the explorer.
    void androidStudioFailuresOpenExplorer_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("logged");

        QTest::newRow("start fails")
            << true << R"(Android Studio error: ProcessException: Could not start E:\Studio\bin\studio64.exe)";
        QTest::newRow("not installed") << false << "";
    }

    void androidStudioFailuresOpenExplorer()
    {
        QFETCH(bool, installed);
        QFETCH(QString, logged);

        FakeMachine machine;
        machine.detachedStarts = false;
        machine.directories = {QStringLiteral("C:\\work\\demo")};
        if (installed) {
            machine.files = {QStringLiteral("E:\\Studio\\bin\\studio64.exe")};
            machine.answers = answersOf({kRegistryQuery + " => 0|    Path    REG_SZ    E:\\Studio\r\n"});
        }
        IDEService service(machine.profile());
        test::LogCapture log;
        // The direct call reports failure by returning false and leaves the fallback to
        // openProjectInIDE, called further down.
        QVERIFY(!test::waitFor(service.openInAndroidStudio(QStringLiteral("demo"))));
        QCOMPARE(machine.detached.size(), installed ? 1 : 0);
        if (installed)
            QVERIFY2(log.contains(logged), qPrintable(log.text()));
        else
            QVERIFY(!log.contains(QStringLiteral("Android Studio error")));

        test::waitFor(service.openProjectInIDE(QStringLiteral("demo"), IDEOption::androidStudio));
        // Two searches have filled the list by now, so only the last command is of interest: the
        // explorer comes after all lookups.
        QCOMPARE(machine.runs().last(), QStringLiteral("explorer C:\\work\\demo"));
    }

    void explorerAndNone_data()
    {
        QTest::addColumn<IDEOption>("option");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("logged");

        QTest::newRow("file explorer") << IDEOption::fileExplorer << true << QStringList{"explorer C:\\work\\demo"}
                                       << "Opened in file explorer: C:\\work\\demo";
        QTest::newRow("file explorer, folder missing") << IDEOption::fileExplorer << false << QStringList{}
                                                       << "Directory does not exist: C:\\work\\demo";
        // An empty log text is stricter than it looks: the test then demands that nothing at all
        // was logged.
        QTest::newRow("none") << IDEOption::none << true << QStringList{} << "";
    }

    void explorerAndNone()
    {
        QFETCH(IDEOption, option);
        QFETCH(bool, folderExists);
        QFETCH(QStringList, runs);
        QFETCH(QString, logged);

        // Present so that an unwanted editor launch would succeed and leave a record, instead of
        // failing unnoticed.
        writeFake(QStringLiteral("code"));
        FakeMachine machine;
        if (folderExists)
            machine.directories = {QStringLiteral("C:\\work\\demo")};
        IDEService service(machine.profile());
        test::LogCapture log;
        test::waitFor(service.openProjectInIDE(QStringLiteral("demo"), option));

        QCOMPARE(machine.runs(), runs);
        QVERIFY(machine.detached.isEmpty());
        QCOMPARE(argumentsOf(QStringLiteral("code")), QStringLiteral("(not run)"));
        if (logged.isEmpty())
            QCOMPARE(log.lines(), QStringList{});
        else
            QVERIFY2(log.contains(logged), qPrintable(log.text()));
    }

    // On the host profile the real runner starts the stand-ins found on PATH.
    void hostOpenersPassThePathWhole()
    {
        QTemporaryDir projects;
        // Quotes, spaces, $( ) and a semicolon all mean something to a shell, so the name arrives
        // unchanged only if it is passed as a single argument and never parsed as a command line.
        const QString folder = projects.filePath(QStringLiteral("My \"App\" $(touch pwned); x"));
        // Created for real because the host profile checks the actual disk before it opens the
        // explorer.
        QVERIFY(QDir().mkpath(folder));
        writeFake(QStringLiteral("code"));
        const PlatformProfile host = PlatformProfile::host();
        // The name comes from the profile since the file explorer program differs between systems.
        writeFake(host.fileExplorer());
        IDEService service(host);
        test::LogCapture log;

        QVERIFY(test::waitFor(service.openInVSCode(folder)));
        QCOMPARE(argumentsOf(QStringLiteral("code")), folder + QLatin1Char('\n'));

        test::waitFor(service.openProjectInIDE(folder, IDEOption::fileExplorer));
        QCOMPARE(argumentsOf(host.fileExplorer()), folder + QLatin1Char('\n'));
        QVERIFY(log.contains(QStringLiteral("Opened in file explorer: ") + folder));
        // The file would appear in the working directory if a shell had expanded the $( ) part of
        // the name.
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));

        QVERIFY(QFile::remove(m_bin->filePath(host.fileExplorer())));
        // Cleared so that the error text checked next can only come from the following call.
        log.clear();
        test::waitFor(service._openInFileExplorer(folder));
        QVERIFY2(log.contains(QStringLiteral("File explorer error: ProcessException: Program not found: ")
                              + host.fileExplorer()),
                 qPrintable(log.text()));
    }
};

// Creates a QCoreApplication, whose event loop the timers and processes need, without requiring a
// display.
QTEST_GUILESS_MAIN(TestIdeService)
#include "tst_ide_service.moc"
