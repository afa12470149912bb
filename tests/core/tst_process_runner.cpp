/*
 * Runs real shell scripts through ProcessRunner and checks how it splits command lines, finds
 * programs, passes arguments, reports output and failures, times out and cancels. The scripts are
 * written into a temporary folder put at the front of PATH, so the tests depend on a POSIX shell;
 * Windows rules are covered by passing a made-up file list or system value to functions that start
 * nothing. Asynchronous runs are waited for with the event loop turning, which lets timers and
 * callbacks act in the middle of a run. Most tests share one runner, while those that cancel
 * create their own, because a cancelled runner starts nothing more. The test that stops all
 * runners therefore has to stay last.
 */
#include "app/core/utils/platform_profile.h"
#include "app/core/utils/process_runner.h"
#include "support/log_capture.h"
#include "support/process_probe.h"
#include "support/wait_for.h"

#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace vantelo;

namespace {

// The message of the ProcessException a task raises, or "" when it raises none.
template<class T>
QString failureOf(QCoro::Task<T> task, int *exitCode = nullptr)
{
    // The task's result is dropped, so this suits runs where only the failure matters. Exceptions
    // of other kinds pass through to the test.
    try {
        test::waitFor(std::move(task));
    } catch (const ProcessException &error) {
        // Written only when an exception is caught. Callers start from 0 and expect 3 or -1, so a
        // value left untouched shows up as a failed comparison.
        if (exitCode)
            *exitCode = error.exitCode();
        return QString::fromUtf8(error.what());
    }
    return {};
}

// A Windows file system as the search sees it: names compare without case.
const QStringList kWindowsFiles{
    QStringLiteral("C:\\flutter\\bin\\flutter.bat"),  QStringLiteral("C:\\tools\\code.cmd"),
    QStringLiteral("C:\\tools\\code"),                QStringLiteral("C:\\Program Files\\Git\\cmd\\git.exe"),
    QStringLiteral("C:\\a\\dup.exe"),                 QStringLiteral("C:\\b\\dup.bat"),
    QStringLiteral("/opt/sdk/bin/flutter"),
};

using namespace std::chrono_literals;

// Long enough for any of the quick scripts, even on a loaded machine.
constexpr std::chrono::milliseconds kPatient = 30s;

// Keeps what a run ended with, for runs that go on side by side.
QCoro::Task<> capture(QCoro::Task<QString> task, QString *failure, bool *done)
{
    // The pointers are written when the run ends, possibly long after the caller has moved on, so
    // what they point to must outlive the run. `done` is set after the failure text, so a caller
    // that sees it true can read the text.
    try {
        co_await std::move(task);
    } catch (const ProcessException &error) {
        *failure = QString::fromUtf8(error.what());
    }
    *done = true;
}

} // namespace

// QtTest calls the private slots in the order they are declared, and runs a slot once for each row
// of the `_data` slot with the same name. The order matters here because the last test cancels the
// runner the others share.
class TestProcessRunner : public QObject
{
    Q_OBJECT

private:
    // Holds the scripts and comes first on PATH during the tests. The folder is deleted together
    // with this object.
    QTemporaryDir m_bin;
    // Scratch folder for pid files, signal files and recorded arguments, and the working directory
    // of runs that must not leave files elsewhere.
    QTemporaryDir m_work;
    QByteArray m_savedPath;
    // Shared by the tests that do not cancel. Cancelling it in one of them would make later runs
    // fail.
    ProcessRunner m_runner;

    // Each test or data row needs a name of its own: the "hang" script appends to the file, so a
    // shared name would mix in pids of earlier runs and upset the counts.
    QString pidFile(const char *name) const { return m_work.filePath(QLatin1String(name) + QStringLiteral(".pids")); }

    // Calls `action` once `count` pids are in the file (the hanging program is in place).
    static void whenRecorded(QTimer &poll, const QString &file, int count, std::function<void()> action)
    {
        // The timer is also the context object, so the connection ends with it. File name and
        // action are copied because the caller's temporaries are gone by the time the timer fires,
        // but whatever the action itself refers to must still be alive then.
        QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, file, count, action] {
            if (test::recordedPids(file).size() >= count) {
                // Stopped before acting, so a later tick cannot run the action a second time.
                poll.stop();
                action();
            }
        });
        poll.start(20);
    }

    void writeScript(const QString &name, const QByteArray &body)
    {
        // A failed check leaves only this helper, not its caller, but QtTest still marks
        // initTestCase as failed and then skips the tests.
        QFile file(m_bin.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        // Closing writes out the buffered text, and it must happen before the script is run: Linux
        // refuses to execute a file that is still open for writing.
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid() && m_work.isValid());
        // Must be read before the next line changes PATH, since cleanupTestCase puts this value
        // back.
        m_savedPath = qgetenv("PATH");
        // In front, so that scripts with common names such as "fail" or "record" win over
        // installed programs. The old entries stay because the scripts need sleep and the tests
        // also start sh.
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_savedPath);

        // Prints its first argument only, so "big world" comes back whole only if the quotes kept
        // it together as one argument.
        writeScript(QStringLiteral("greet"), "echo \"hello $1\"");
        // The blanks around the error text tell apart the callers that trim it from those that
        // hand it over as written.
        writeScript(QStringLiteral("fail"), "echo partial\necho '  bad thing  ' >&2\nexit 3");
        // One bracketed line per argument makes visible where each one starts and ends, including
        // blanks and empty arguments.
        writeScript(QStringLiteral("args"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done");
        writeScript(QStringLiteral("where-am-i"), "pwd");
        writeScript(QStringLiteral("sleeper"), "sleep 0.4");
        writeScript(QStringLiteral("exit-four"), "exit 4");
        // "é" and "✅" each split across two writes with a pause between them.
        writeScript(QStringLiteral("stream"), "printf 'caf\\303'\nsleep 0.3\nprintf '\\251 ok\\n'\n"
                                              "printf '\\342\\234' >&2\nsleep 0.3\nprintf '\\205\\n' >&2\nexit 5");
        // Goes on only once the test has seen its first line.
        writeScript(QStringLiteral("handshake"),
                    "echo ready\ni=0\nwhile [ ! -f \"$1\" ]; do sleep 0.05; i=$((i+1)); "
                    "[ $i -gt 100 ] && exit 9; done\necho done");
        // The shell creates the file before printf fills it, so a reader has to wait for content
        // and not just for the file to exist.
        writeScript(QStringLiteral("record"), "printf '%s\\n' \"$@\" > \"$1.txt\"");
        writeScript(QStringLiteral("silent"), "sleep 30");
        // Fifteen rounds of 0.1 s take at least 1.5 s in all, with a line at the start of each
        // round.
        writeScript(QStringLiteral("ticker"), "i=0\nwhile [ $i -lt 15 ]; do echo tick; sleep 0.1; i=$((i+1)); done");
        // Waits on a child of its own; "stubborn" makes both ignore SIGTERM.
        writeScript(QStringLiteral("hang"), "[ \"$1\" = stubborn ] && trap '' TERM\n"
                                            "sleep 600 &\necho \"$$ $!\" >> \"$2\"\nwait $!");
        // Exists on PATH but gets no execute permission, so a search that checked only for
        // existence would wrongly return it.
        QFile plain(m_bin.filePath(QStringLiteral("not-executable")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase() { qputenv("PATH", m_savedPath); }

    void splitCommandLine_data()
    {
        // Quotes group text and are removed, while backslashes stay as they are, so Windows paths
        // need no doubling.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("plain") << "flutter --version" << QStringList{"flutter", "--version"};
        QTest::newRow("quoted path keeps blanks and backslashes")
            << R"(code "C:\My Projects\demo app")" << QStringList{"code", R"(C:\My Projects\demo app)"};
        // Leading, trailing and repeated blanks must not produce empty parts: this line gives
        // exactly four. An empty argument has to be written as a pair of quotes.
        QTest::newRow("runs of blanks and tabs") << "  fvm \t use  3.24.0   --force "
                                                 << QStringList{"fvm", "use", "3.24.0", "--force"};
        // Quotes may open in the middle of a word. The quoted text joins what stands before it,
        // and the blank inside does not split it.
        QTest::newRow("quotes inside a word") << R"(--platforms="android,ios web")"
                                              << QStringList{"--platforms=android,ios web"};
        QTest::newRow("empty quotes are an argument") << R"(a "" b)" << QStringList{"a", "", "b"};
        QTest::newRow("unterminated quote runs to the end") << "code \"my dir" << QStringList{"code", "my dir"};
        QTest::newRow("single quotes are plain characters") << "echo 'a b'" << QStringList{"echo", "'a", "b'"};
        QTest::newRow("empty line") << "   " << QStringList{};
    }

    void splitCommandLine()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, parts);
        QCOMPARE(ProcessRunner::splitCommandLine(line), parts);
    }

    void findProgramIn_data()
    {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("searchPath");
        QTest::addColumn<QString>("pathExt");
        // An empty string here means that no program is found.
        QTest::addColumn<QString>("expected");

        const QString ext = QStringLiteral(".COM;.EXE;.BAT;.CMD");
        // C:\tools has no match, so the search goes on to the second folder. The final comparison
        // is sensitive to case, so the ending must come back as ".bat" although PATHEXT spells it
        // ".BAT".
        QTest::newRow("batch file through PATHEXT") << true << "flutter" << R"(C:\tools;C:\flutter\bin)" << ext
                                                    << R"(C:\flutter\bin\flutter.bat)";
        // The file list also holds C:\tools\code itself. Returning that exact match would give a
        // file Windows cannot start, so the ending has to be tried instead.
        QTest::newRow("script without ending is not runnable") << true << "code" << R"(C:\tools)" << ext
                                                               << R"(C:\tools\code.cmd)";
        QTest::newRow("name with a known ending") << true << "flutter.bat" << R"(C:\flutter\bin)" << ext
                                                  << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("quoted entry with blanks") << true << "git" << R"("C:\Program Files\Git\cmd";C:\x)" << ext
                                                  << R"(C:\Program Files\Git\cmd\git.exe)";
        // C:\b comes first on the path and holds dup.bat, so it wins even though .EXE stands
        // before .BAT in PATHEXT and C:\a holds dup.exe.
        QTest::newRow("folder order before ending order") << true << "dup" << R"(C:\b;C:\a)" << ext
                                                          << R"(C:\b\dup.bat)";
        // The folder and the name must be joined without doubling the backslash, or the result
        // would differ from the expected path.
        QTest::newRow("entry ending in a separator") << true << "flutter" << R"(C:\flutter\bin\)" << ext
                                                     << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("PATHEXT unset uses the usual endings") << true << "flutter" << R"(C:\flutter\bin)" << ""
                                                              << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("ending not in PATHEXT") << true << "flutter" << R"(C:\flutter\bin)" << ".EXE;.COM" << "";
        // The name already has a folder, so an empty search path does not matter, yet the endings
        // are still tried.
        QTest::newRow("explicit folder") << true << R"(C:\tools\code)" << "" << ext << R"(C:\tools\code.cmd)";
        QTest::newRow("not on PATH") << true << "dart" << R"(C:\tools;C:\flutter\bin)" << ext << "";
        // The empty entry between the two colons must be passed over without ending the search.
        QTest::newRow("posix search") << false << "flutter" << "/usr/bin::/opt/sdk/bin" << ext
                                      << "/opt/sdk/bin/flutter";
        QTest::newRow("posix ignores PATHEXT") << false << "code" << R"(C:\tools)" << ext << "";
    }

    void findProgramIn()
    {
        QFETCH(bool, windows);
        QFETCH(QString, name);
        QFETCH(QString, searchPath);
        QFETCH(QString, pathExt);
        QFETCH(QString, expected);

        // Stands in for the disk, which lets the Windows rows run on any host. It ignores case, so
        // "flutter.BAT" would be found here too, and only the comparison below settles the
        // spelling.
        const auto exists = [](const QString &path) {
            return std::any_of(kWindowsFiles.cbegin(), kWindowsFiles.cend(), [&](const QString &file) {
                return file.compare(path, Qt::CaseInsensitive) == 0;
            });
        };
        QCOMPARE(ProcessRunner::findProgramIn(name, searchPath, pathExt, windows, exists), expected);
    }

    void findProgramOnHostPath()
    {
        QCOMPARE(ProcessRunner::findProgram(QStringLiteral("greet")), m_bin.filePath(QStringLiteral("greet")));
        QCOMPARE(ProcessRunner::findProgram(QStringLiteral("not-executable")), QString());
        QCOMPARE(ProcessRunner::findProgram(QStringLiteral("no-such-program-here")), QString());
    }

    void runReturnsOutputAndEchoes()
    {
        test::LogCapture log;
        // If the quotes were ignored, the script would see "big" as its first argument and print
        // "hello big".
        QCOMPARE(test::waitFor(m_runner.run(QStringLiteral("greet \"big world\""), kPatient)),
                 QStringLiteral("hello big world\n"));
        QVERIFY2(log.contains(QStringLiteral("$ greet \"big world\"")), qPrintable(log.text()));
        QVERIFY(log.contains(QStringLiteral("hello big world")));
    }

    void nonZeroExitRaises()
    {
        test::LogCapture log;
        int exitCode = 0;
        const QString error = failureOf(m_runner.run(QStringLiteral("fail now"), kPatient), &exitCode);
        QCOMPARE(error, QStringLiteral("ProcessException: fail exited with code 3: bad thing"));
        QCOMPARE(exitCode, 3);
        // Standard output is logged even though the run fails, since the exception names only the
        // error text.
        QVERIFY(log.contains(QStringLiteral("partial")));

        // Unlike run, runDirect does not raise on a non-zero exit: the code and both outputs come
        // back in the result, with blanks and line ends untouched.
        const ProcessResult direct = test::waitFor(m_runner.runDirect(QStringLiteral("fail"), {}, QString(), kPatient));
        QCOMPARE(direct.exitCode, 3);
        QCOMPARE(direct.standardOutput, QStringLiteral("partial\n"));
        QCOMPARE(direct.standardError, QStringLiteral("  bad thing  \n"));
    }

    // A tool that prints without end costs a bounded tail, which still shows how
    // its output ended (here the last line, after 8 MB of "é", a character of two bytes).
    void onlyTheTailOfHugeOutputIsKept_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::newRow("standard output") << "out";
        QTest::newRow("standard error") << "err";
    }

    void onlyTheTailOfHugeOutputIsKept()
    {
        QFETCH(QString, stream);
        // Each line from yes is three bytes, two for "é" and one for the line end. 8000000 is
        // 2666666 times 3 plus 2, so head stops after a whole "é" and the script itself never cuts
        // a character. The bare echo then ends that line before "the end" is printed.
        const QString script = QStringLiteral("yes é | head -c 8000000; echo; echo the end; exit 4");
        // Applied to the whole group in braces, so both data rows run the same commands and differ
        // only in the stream that fills up.
        const QString redirect = stream == QLatin1String("err") ? QStringLiteral(" 1>&2") : QString();
        const ProcessResult result = test::waitFor(m_runner.runDirect(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("{ %1; }%2").arg(script, redirect)}, QString(), kPatient));
        QCOMPARE(result.exitCode, 4);
        const QString text = stream == QLatin1String("err") ? result.standardError : result.standardOutput;
        QVERIFY2(text.startsWith(QStringLiteral("[… the first 7 MB of the output left out …]\n")), qPrintable(text.left(80)));
        QVERIFY(text.endsWith(QStringLiteral("\nthe end\n")));
        // Measured in UTF-8 bytes, since the limit is on bytes kept. The extra 100 leave room for
        // the line that says what was left out.
        QVERIFY(text.toUtf8().size() <= ProcessRunner::kMaximumKeptOutput + 100);
        QVERIFY(!text.contains(QChar::ReplacementCharacter)); // not cut inside a character

        // A failing run names the end of what the program said.
        const QString failure = failureOf(m_runner.run(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("{ %1; } 1>&2").arg(script)}, QString(), kPatient));
        // No line end is expected after "the end" here, because the exception text is trimmed,
        // unlike the result checked above.
        QVERIFY2(failure.endsWith(QStringLiteral("the end")), qPrintable(failure.right(80)));
        QVERIFY(failure.size() <= ProcessRunner::kMaximumKeptOutput + 200);
    }

    void programThatCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing") << "no-such-program-here" << "" << "Program not found: no-such-program-here";
        QTest::newRow("not executable") << "not-executable" << "" << "Program not found: not-executable";
        // The program itself is found here, so the failure comes from the start and not from the
        // search, which is why the message differs.
        QTest::newRow("working directory missing") << "greet" << "/nonexistent/folder" << "Could not start greet";
    }

    void programThatCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, workingDirectory);
        QFETCH(QString, reason);

        // Starts at 0 so that the -1 expected below can only come from the exception. With no exit
        // code to report, -1 marks a program that never ran.
        int exitCode = 0;
        QVERIFY(failureOf(m_runner.run(program, {}, workingDirectory, kPatient), &exitCode)
                    .startsWith(QStringLiteral("ProcessException: ") + reason));
        QCOMPARE(exitCode, -1);

        const ProcessResult direct = test::waitFor(m_runner.runDirect(program, {}, workingDirectory, kPatient));
        QCOMPARE(direct.exitCode, -1);
        QVERIFY2(direct.standardError.startsWith(reason), qPrintable(direct.standardError));

        // The four ways to start report the same problem differently: run, runStreamed and
        // runAttached raise, runDirect returns it as error text with -1, and startDetached returns
        // false. Streaming also has to cope with empty callbacks.
        QVERIFY(!failureOf(m_runner.runStreamed(program, {}, workingDirectory, {}, {}, kPatient)).isEmpty());
        QVERIFY(!failureOf(m_runner.runAttached(program, {}, workingDirectory, kPatient)).isEmpty());
        QVERIFY(!ProcessRunner::startDetached(program, {}, workingDirectory));
    }

    void emptyCommandLineRaises() { QVERIFY(!failureOf(m_runner.run(QStringLiteral("  "), kPatient)).isEmpty()); }

    void workingDirectoryIsHonoured()
    {
        const QString output = test::waitFor(m_runner.run(QStringLiteral("where-am-i"), kPatient, m_work.path()));
        // Both sides are resolved because the temporary folder may be reached through a symbolic
        // link, in which case pwd can print another spelling of the same place.
        QCOMPARE(QFileInfo(output.trimmed()).canonicalFilePath(), QFileInfo(m_work.path()).canonicalFilePath());
    }

    void argumentsArriveWhole_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks") << "My Projects/demo app";
        QTest::newRow("double quotes") << R"(say "hi" "")";
        // If any shell evaluated this, a file named "pwned" would appear in the working directory,
        // which is what the test looks for at the end.
        QTest::newRow("command substitution") << "$(touch pwned)";
        QTest::newRow("backticks") << "`touch pwned`";
        QTest::newRow("separators and pipes") << "a; touch pwned && b | c > pwned";
        QTest::newRow("glob and tilde") << "* ~";
        QTest::newRow("windows interpreter characters") << R"(%PATH% ^& "a&b" !x!)";
    }

    void argumentsArriveWhole()
    {
        QFETCH(QString, argument);
        // The text put in for %1 is not scanned again, so the row containing "%PATH%" is safe to
        // insert. The second argument shows that the first neither swallows nor splits into its
        // neighbour.
        const QString expected = QStringLiteral("[%1]\n[second]\n").arg(argument);

        const QStringList arguments{argument, QStringLiteral("second")};
        QCOMPARE(test::waitFor(m_runner.run(QStringLiteral("args"), arguments, m_work.path(), kPatient)), expected);
        const ProcessResult direct = test::waitFor(m_runner.runDirect(QStringLiteral("args"), arguments,
                                                                       m_work.path(), kPatient));
        QCOMPARE(direct.standardOutput, expected);
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("pwned"))));
    }

    void streamedOutputDecodesSplitCharacters()
    {
        QStringList outputChunks;
        QString errors;
        const int exitCode = test::waitFor(m_runner.runStreamed(
            QStringLiteral("stream"), {}, QString(), [&](const QString &chunk) { outputChunks << chunk; },
            [&](const QString &chunk) { errors += chunk; }, kPatient));

        // A non-zero exit is returned and not raised when streaming, so the caller has to check
        // it.
        QCOMPARE(exitCode, 5);
        // Guards the test itself: had all the bytes arrived in one read, the next check would pass
        // without any character being split. With the pause, "caf" can be delivered first, while
        // the lone first byte of "é" must wait for its second.
        QVERIFY2(outputChunks.size() >= 2, "the character should have been split across reads");
        QCOMPARE(outputChunks.join(QString()), QStringLiteral("café ok\n"));
        QCOMPARE(errors, QStringLiteral("✅\n"));
    }

    void streamedOutputArrivesWhileRunning()
    {
        // The script waits for this file after printing "ready". If output were held back until
        // the end, the file would never appear, and the script would give up after about 100
        // rounds of 0.05 s with exit code 9.
        const QString signal = m_work.filePath(QStringLiteral("go-on"));
        QString output;
        const int exitCode = test::waitFor(m_runner.runStreamed(
            QStringLiteral("handshake"), {signal}, QString(),
            [&](const QString &chunk) {
                output += chunk;
                // Looks at everything received so far, since "ready" could arrive in pieces. Later
                // chunks match again and merely reopen the file, which does no harm as the script
                // checks only that it exists.
                if (output.contains(QStringLiteral("ready")))
                    QFile(signal).open(QIODevice::WriteOnly);
            },
            {}, kPatient));
        QCOMPARE(exitCode, 0);
        QCOMPARE(output, QStringLiteral("ready\ndone\n"));
    }

    void eventLoopKeepsRunning()
    {
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks]() { ++ticks; });
        timer.start(20);
        test::waitFor(m_runner.run(QStringLiteral("sleeper"), kPatient));
        // The script sleeps 0.4 s, which allows about 20 ticks of 20 ms. Asking for 5 leaves slack
        // for a slow machine, yet a run that blocked the event loop would not reach it.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void attachedRunGivesExitCode()
    {
        QCOMPARE(test::waitFor(m_runner.runAttached(QStringLiteral("exit-four"), {}, QString(), kPatient)), 4);
    }

    void startDetachedRuns()
    {
        const QString target = m_work.filePath(QStringLiteral("detached arg"));
        QVERIFY(ProcessRunner::startDetached(QStringLiteral("record"), {target, QStringLiteral("$(x); y")}));
        QFile recorded(target + QStringLiteral(".txt"));
        // A detached program gives no signal when it is done, so the file is polled. Checking the
        // size as well avoids reading it between its creation and the write.
        QTRY_VERIFY(recorded.exists() && recorded.size() > 0);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(recorded.readAll()), target + QStringLiteral("\n$(x); y\n"));
    }

    // ---- time-outs ----------------------------------------------------------------

    void silentProgramTimesOut_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("message");

        QTest::newRow("run") << "run" << "silent timed out: no output for 300 ms";
        QTest::newRow("direct") << "direct" << "silent timed out: no output for 300 ms";
        QTest::newRow("streamed") << "streamed" << "silent timed out: no output for 300 ms";
        // Its output goes straight to the console, so the clock cannot restart.
        QTest::newRow("attached") << "attached" << "silent timed out after 300 ms";
    }

    void silentProgramTimesOut()
    {
        QFETCH(QString, way);
        QFETCH(QString, message);
        const QString program = QStringLiteral("silent");
        QElapsedTimer clock;
        clock.start();
        QString failure;
        if (way == QLatin1String("run")) {
            failure = failureOf(m_runner.run(program, {}, QString(), 300ms));
        } else if (way == QLatin1String("direct")) {
            // A time-out follows the same pattern as a failed start: runDirect returns -1 and the
            // message as error text, while the other ways raise.
            const ProcessResult result = test::waitFor(m_runner.runDirect(program, {}, QString(), 300ms));
            QCOMPARE(result.exitCode, -1);
            failure = result.standardError;
        } else if (way == QLatin1String("streamed")) {
            failure = failureOf(m_runner.runStreamed(program, {}, QString(), {}, {}, 300ms));
        } else {
            failure = failureOf(m_runner.runAttached(program, {}, QString(), 300ms));
        }
        QVERIFY2(failure.contains(message), qPrintable(failure));
        // The script sleeps for 30 s, so ending within 5 s shows that it was stopped and not
        // simply waited for.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // A run that timed out must also be taken off the runner's books.
        QCOMPARE(m_runner.runningCount(), 0);
    }

    void outputKeepsTheIdleClockRunning()
    {
        // Fifteen lines 0.1 s apart: longer than the time-out in all, never that long silent.
        const QString output = test::waitFor(m_runner.run(QStringLiteral("ticker"), {}, QString(), 1s));
        QCOMPARE(output.count(QStringLiteral("tick\n")), 15);
    }

    void durationsReadAsPeopleWriteThem_data()
    {
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("below a second") << qint64(300) << "300 ms";
        QTest::newRow("seconds") << qint64(20'000) << "20 s";
        QTest::newRow("whole minutes") << qint64(1'800'000) << "30 min";
        // 90500 ms is one minute and 30.5 s, and the half second is dropped, not rounded up. The
        // row above has no seconds left over, so that part is omitted.
        QTest::newRow("minutes and seconds") << qint64(90'500) << "1 min 30 s";
    }

    void durationsReadAsPeopleWriteThem()
    {
        QFETCH(qint64, milliseconds);
        QFETCH(QString, text);
        QCOMPARE(ProcessRunner::displayDuration(std::chrono::milliseconds(milliseconds)), text);
    }

    // ---- ownership ------------------------------------------------------------------

    void treeStopCommandPerSystem_data()
    {
        // The enum travels as a plain int, which QtTest can store in a column without registering
        // the type. The test casts it back.
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");

        const int windows = int(PlatformProfile::System::windows);
        // /T extends taskkill to the child processes, and /F, in the forced row, ends them without
        // asking.
        QTest::newRow("windows asks the tree") << windows << false << "taskkill" << QStringList{"/PID", "4321", "/T"};
        QTest::newRow("windows forces the tree") << windows << true << "taskkill"
                                                 << QStringList{"/PID", "4321", "/T", "/F"};
        // Signals to the process group do it there.
        QTest::newRow("linux uses signals") << int(PlatformProfile::System::linux) << true << "" << QStringList{};
        QTest::newRow("macos uses signals") << int(PlatformProfile::System::macos) << false << "" << QStringList{};
    }

    void treeStopCommandPerSystem()
    {
        QFETCH(int, system);
        QFETCH(bool, force);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        const auto command = PlatformProfile::forSystem(PlatformProfile::System(system)).treeStopCommand(4321, force);
        QCOMPARE(command.first, program);
        QCOMPARE(command.second, arguments);
    }

    void cancelStopsTheProgramAndWhatItStarted_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("ends when asked") << "polite";
        QTest::newRow("ignores SIGTERM") << "stubborn";
    }

    void cancelStopsTheProgramAndWhatItStarted()
    {
        QFETCH(QString, mode);
        const QString pids = pidFile(QTest::currentDataTag());
        // A runner of its own, because cancelling is final and would spoil m_runner for the tests
        // that follow.
        ProcessRunner runner;
        QElapsedTimer sinceCancel;
        QTimer poll;
        // "hang" writes its own pid and that of its child in one line, after starting the child
        // and setting any trap. Waiting for two pids thus ensures that the whole tree exists, and
        // that the stubborn one already ignores SIGTERM, before the cancel.
        whenRecorded(poll, pids, 2, [&] {
            sinceCancel.start();
            runner.cancel();
        });

        const QString failure = failureOf(runner.run(QStringLiteral("hang"), {mode, pids}, QString(), kPatient));
        QVERIFY2(failure.startsWith(QStringLiteral("ProcessException: Cancelled: hang")), qPrintable(failure));
        // A program deaf to the request is killed after the short grace.
        QVERIFY2(sinceCancel.elapsed() < 3000, qPrintable(QString::number(sinceCancel.elapsed())));
        QCOMPARE(test::recordedPids(pids).size(), 2);
        // Both pids must go, the child's too: stopping only the script would leave its sleep
        // running for 600 s. This is retried because a killed process may take a moment to
        // disappear.
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        QCOMPARE(runner.runningCount(), 0);

        // A cancelled runner starts nothing more.
        const QString target = m_work.filePath(QStringLiteral("after-cancel"));
        QVERIFY(failureOf(runner.run(QStringLiteral("record"), {target}, QString(), kPatient))
                    .startsWith(QStringLiteral("ProcessException: Cancelled")));
        // Cancelling is the exception to how runDirect reports trouble: it raises here and does
        // not return a result with -1.
        QVERIFY_THROWS_EXCEPTION(ProcessCancelled,
                                 test::waitFor(runner.runDirect(QStringLiteral("record"), {target}, QString(), kPatient)));
        QVERIFY(!QFile::exists(target + QStringLiteral(".txt")));
    }

    void destroyingTheRunnerEndsItsChildren()
    {
        const QString pids = pidFile("destroyed");
        // Held by pointer so that the timer can destroy the runner while its run is still being
        // waited for.
        auto runner = std::make_unique<ProcessRunner>();
        QTimer poll;
        // This fires inside the wait below, so the pending task must finish with an exception even
        // though the runner that made it is gone.
        whenRecorded(poll, pids, 2, [&runner] { runner.reset(); });

        const QString failure =
            failureOf(runner->run(QStringLiteral("hang"), {QStringLiteral("stubborn"), pids}, QString(), kPatient));
        // Confirms that the runner really was destroyed during the wait, so the failure below
        // cannot have another cause.
        QVERIFY(!runner);
        QVERIFY2(failure.startsWith(QStringLiteral("ProcessException: Cancelled")), qPrintable(failure));
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
    }

    // Last: like quitting, it leaves every runner, the shared one too, cancelled.
    void stopAllEndsTheChildrenOfEveryRunner()
    {
        const QString pids = pidFile("quit");
        ProcessRunner own;
        QString failures[2];
        bool done[2] = {false, false};
        // The returned tasks are not kept, and both runs go on side by side. They write into the
        // local arrays above, so the test has to see both flags set before it returns.
        capture(own.run(QStringLiteral("hang"), {QStringLiteral("stubborn"), pids}, QString(), kPatient), &failures[0],
                &done[0]);
        capture(ProcessRunner::shared().run(QStringLiteral("hang"), {QStringLiteral("polite"), pids}, QString(),
                                            kPatient),
                &failures[1], &done[1]);
        // Two runs with two pids each append to the same file, so four entries mean that both
        // trees are fully started.
        QTRY_COMPARE(test::recordedPids(pids).size(), 4);

        ProcessRunner::stopAll();
        QTRY_VERIFY(done[0] && done[1]);
        for (const QString &failure : failures)
            QVERIFY2(failure.startsWith(QStringLiteral("ProcessException: Cancelled")), qPrintable(failure));
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        // The shared runner stays cancelled for the rest of the process, so a test added after
        // this one could not use it.
        QVERIFY(ProcessRunner::shared().isCancelled());
    }
};

// Sets up an application without a GUI, which provides the event loop that timers and processes
// need. The moc output is included below because the Q_OBJECT class is declared in a source file
// and not in a header.
QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
