#include "app/core/utils/process_runner.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

#include <QCoroTask>
#include <QDir>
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
    try {
        test::waitFor(std::move(task));
    } catch (const ProcessException &error) {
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

} // namespace

class TestProcessRunner : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_bin;
    QTemporaryDir m_work;
    QByteArray m_savedPath;

    void writeScript(const QString &name, const QByteArray &body)
    {
        QFile file(m_bin.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_bin.isValid() && m_work.isValid());
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_savedPath);

        writeScript(QStringLiteral("greet"), "echo \"hello $1\"");
        writeScript(QStringLiteral("fail"), "echo partial\necho '  bad thing  ' >&2\nexit 3");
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
        writeScript(QStringLiteral("record"), "printf '%s\\n' \"$@\" > \"$1.txt\"");
        QFile plain(m_bin.filePath(QStringLiteral("not-executable")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }

    void cleanupTestCase() { qputenv("PATH", m_savedPath); }

    void splitCommandLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("parts");

        QTest::newRow("plain") << "flutter --version" << QStringList{"flutter", "--version"};
        QTest::newRow("quoted path keeps blanks and backslashes")
            << R"(code "C:\My Projects\demo app")" << QStringList{"code", R"(C:\My Projects\demo app)"};
        QTest::newRow("runs of blanks and tabs") << "  fvm \t use  3.24.0   --force "
                                                 << QStringList{"fvm", "use", "3.24.0", "--force"};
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
        QTest::addColumn<QString>("expected");

        const QString ext = QStringLiteral(".COM;.EXE;.BAT;.CMD");
        QTest::newRow("batch file through PATHEXT") << true << "flutter" << R"(C:\tools;C:\flutter\bin)" << ext
                                                    << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("script without ending is not runnable") << true << "code" << R"(C:\tools)" << ext
                                                               << R"(C:\tools\code.cmd)";
        QTest::newRow("name with a known ending") << true << "flutter.bat" << R"(C:\flutter\bin)" << ext
                                                  << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("quoted entry with blanks") << true << "git" << R"("C:\Program Files\Git\cmd";C:\x)" << ext
                                                  << R"(C:\Program Files\Git\cmd\git.exe)";
        QTest::newRow("folder order before ending order") << true << "dup" << R"(C:\b;C:\a)" << ext
                                                          << R"(C:\b\dup.bat)";
        QTest::newRow("entry ending in a separator") << true << "flutter" << R"(C:\flutter\bin\)" << ext
                                                     << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("PATHEXT unset uses the usual endings") << true << "flutter" << R"(C:\flutter\bin)" << ""
                                                              << R"(C:\flutter\bin\flutter.bat)";
        QTest::newRow("ending not in PATHEXT") << true << "flutter" << R"(C:\flutter\bin)" << ".EXE;.COM" << "";
        QTest::newRow("explicit folder") << true << R"(C:\tools\code)" << "" << ext << R"(C:\tools\code.cmd)";
        QTest::newRow("not on PATH") << true << "dart" << R"(C:\tools;C:\flutter\bin)" << ext << "";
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
        QCOMPARE(test::waitFor(ProcessRunner::run(QStringLiteral("greet \"big world\""))),
                 QStringLiteral("hello big world\n"));
        QVERIFY2(log.contains(QStringLiteral("$ greet \"big world\"")), qPrintable(log.text()));
        QVERIFY(log.contains(QStringLiteral("hello big world")));
    }

    void nonZeroExitRaises()
    {
        test::LogCapture log;
        int exitCode = 0;
        const QString error = failureOf(ProcessRunner::run(QStringLiteral("fail now")), &exitCode);
        QCOMPARE(error, QStringLiteral("ProcessException: fail exited with code 3: bad thing"));
        QCOMPARE(exitCode, 3);
        QVERIFY(log.contains(QStringLiteral("partial")));

        const ProcessResult direct = test::waitFor(ProcessRunner::runDirect(QStringLiteral("fail"), {}));
        QCOMPARE(direct.exitCode, 3);
        QCOMPARE(direct.standardOutput, QStringLiteral("partial\n"));
        QCOMPARE(direct.standardError, QStringLiteral("  bad thing  \n"));
    }

    void programThatCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("workingDirectory");
        QTest::addColumn<QString>("reason");

        QTest::newRow("missing") << "no-such-program-here" << "" << "Program not found: no-such-program-here";
        QTest::newRow("not executable") << "not-executable" << "" << "Program not found: not-executable";
        QTest::newRow("working directory missing") << "greet" << "/nonexistent/folder" << "Could not start greet";
    }

    void programThatCannotStart()
    {
        QFETCH(QString, program);
        QFETCH(QString, workingDirectory);
        QFETCH(QString, reason);

        int exitCode = 0;
        QVERIFY(failureOf(ProcessRunner::run(program, {}, workingDirectory), &exitCode)
                    .startsWith(QStringLiteral("ProcessException: ") + reason));
        QCOMPARE(exitCode, -1);

        const ProcessResult direct = test::waitFor(ProcessRunner::runDirect(program, {}, workingDirectory));
        QCOMPARE(direct.exitCode, -1);
        QVERIFY2(direct.standardError.startsWith(reason), qPrintable(direct.standardError));

        QVERIFY(!failureOf(ProcessRunner::runStreamed(program, {}, workingDirectory, {}, {})).isEmpty());
        QVERIFY(!failureOf(ProcessRunner::runAttached(program, {}, workingDirectory)).isEmpty());
        QVERIFY(!ProcessRunner::startDetached(program, {}, workingDirectory));
    }

    void emptyCommandLineRaises() { QVERIFY(!failureOf(ProcessRunner::run(QStringLiteral("  "))).isEmpty()); }

    void workingDirectoryIsHonoured()
    {
        const QString output = test::waitFor(ProcessRunner::run(QStringLiteral("where-am-i"), m_work.path()));
        QCOMPARE(QFileInfo(output.trimmed()).canonicalFilePath(), QFileInfo(m_work.path()).canonicalFilePath());
    }

    void argumentsArriveWhole_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::newRow("blanks") << "My Projects/demo app";
        QTest::newRow("double quotes") << R"(say "hi" "")";
        QTest::newRow("command substitution") << "$(touch pwned)";
        QTest::newRow("backticks") << "`touch pwned`";
        QTest::newRow("separators and pipes") << "a; touch pwned && b | c > pwned";
        QTest::newRow("glob and tilde") << "* ~";
        QTest::newRow("windows interpreter characters") << R"(%PATH% ^& "a&b" !x!)";
    }

    void argumentsArriveWhole()
    {
        QFETCH(QString, argument);
        const QString expected = QStringLiteral("[%1]\n[second]\n").arg(argument);

        const QStringList arguments{argument, QStringLiteral("second")};
        QCOMPARE(test::waitFor(ProcessRunner::run(QStringLiteral("args"), arguments, m_work.path())), expected);
        const ProcessResult direct = test::waitFor(ProcessRunner::runDirect(QStringLiteral("args"), arguments,
                                                                            m_work.path()));
        QCOMPARE(direct.standardOutput, expected);
        QVERIFY(!QFile::exists(m_work.filePath(QStringLiteral("pwned"))));
    }

    void streamedOutputDecodesSplitCharacters()
    {
        QStringList outputChunks;
        QString errors;
        const int exitCode = test::waitFor(ProcessRunner::runStreamed(
            QStringLiteral("stream"), {}, QString(), [&](const QString &chunk) { outputChunks << chunk; },
            [&](const QString &chunk) { errors += chunk; }));

        QCOMPARE(exitCode, 5);
        QVERIFY2(outputChunks.size() >= 2, "the character should have been split across reads");
        QCOMPARE(outputChunks.join(QString()), QStringLiteral("café ok\n"));
        QCOMPARE(errors, QStringLiteral("✅\n"));
    }

    void streamedOutputArrivesWhileRunning()
    {
        const QString signal = m_work.filePath(QStringLiteral("go-on"));
        QString output;
        const int exitCode = test::waitFor(ProcessRunner::runStreamed(
            QStringLiteral("handshake"), {signal}, QString(),
            [&](const QString &chunk) {
                output += chunk;
                if (output.contains(QStringLiteral("ready")))
                    QFile(signal).open(QIODevice::WriteOnly);
            },
            {}));
        QCOMPARE(exitCode, 0);
        QCOMPARE(output, QStringLiteral("ready\ndone\n"));
    }

    void eventLoopKeepsRunning()
    {
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks]() { ++ticks; });
        timer.start(20);
        test::waitFor(ProcessRunner::run(QStringLiteral("sleeper")));
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    }

    void attachedRunGivesExitCode()
    {
        QCOMPARE(test::waitFor(ProcessRunner::runAttached(QStringLiteral("exit-four"), {}, QString())), 4);
    }

    void startDetachedRuns()
    {
        const QString target = m_work.filePath(QStringLiteral("detached arg"));
        QVERIFY(ProcessRunner::startDetached(QStringLiteral("record"), {target, QStringLiteral("$(x); y")}));
        QFile recorded(target + QStringLiteral(".txt"));
        QTRY_VERIFY(recorded.exists() && recorded.size() > 0);
        QVERIFY(recorded.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(recorded.readAll()), target + QStringLiteral("\n$(x); y\n"));
    }
};

QTEST_GUILESS_MAIN(TestProcessRunner)
#include "tst_process_runner.moc"
