// The command lines handed to Windows' CreateProcess, checked here on any
// host: a program reads its line back with the C runtime's rules, and a .bat
// or .cmd script (flutter, fvm, code, cursor) goes through cmd.exe.
#include "app/core/utils/windows_command_line.h"

#include <QTest>

using namespace vantelo;

namespace {

const QString kComSpec = QStringLiteral("C:\\Windows\\System32\\cmd.exe");
const QString kScript = QStringLiteral("C:\\flutter\\bin\\flutter.bat");
const QString kProgram = QStringLiteral("C:\\tools\\dart.exe");

// The C runtime's reading of a command line's arguments (after the program name).
QStringList readBackAsProgram(const QString &line)
{
    QStringList arguments;
    int i = 0;
    const int n = int(line.size());
    while (true) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        QString argument;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t')))) {
            int backslashes = 0;
            while (i < n && line[i] == QLatin1Char('\\')) {
                ++backslashes;
                ++i;
            }
            if (i < n && line[i] == QLatin1Char('"')) {
                argument += QString(backslashes / 2, QLatin1Char('\\'));
                if (backslashes % 2) {
                    argument += QLatin1Char('"');
                } else if (quoted && i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                    argument += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument += QString(backslashes, QLatin1Char('\\'));
                if (i < n && (quoted || (line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t'))))
                    argument += line[i++];
            }
        }
        arguments << argument;
    }
    return arguments;
}

const QStringList &hostileFolders()
{
    static const QStringList folders{
            QStringLiteral("D:\\R&D\\app"),       QStringLiteral("D:\\50%off\\app"),
            QStringLiteral("D:\\a^b"),            QStringLiteral("D:\\(x)"),
            QStringLiteral("C:\\Users\\José\\app"), QStringLiteral("C:\\名前\\app"),
            QStringLiteral("C:\\My Projects\\app"), QStringLiteral("D:\\dots..."),
            QStringLiteral("D:\\trailing\\"),     QStringLiteral("D:\\say \"hi\""),
            QStringLiteral("%PATH%"),             QString(),
            QStringLiteral("a|b>c<d"),            QStringLiteral("x!y"),
            QStringLiteral("tab\there"),          QStringLiteral("back\\\\\"slash"),
    };
    return folders;
}

} // namespace

class TestWindowsCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptArgumentsAreFencedForCmd_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("written");
        QTest::newRow("ampersand") << QStringLiteral("D:\\R&D\\app") << QStringLiteral("\"D:\\R&D\\app\"");
        QTest::newRow("percent") << QStringLiteral("D:\\50%off") << QStringLiteral("\"D:\\50%%cd:~,%off\"");
        QTest::newRow("variable") << QStringLiteral("%PATH%") << QStringLiteral("\"%%cd:~,%PATH%%cd:~,%\"");
        QTest::newRow("caret") << QStringLiteral("D:\\a^b") << QStringLiteral("\"D:\\a^b\"");
        QTest::newRow("parentheses") << QStringLiteral("D:\\(x)") << QStringLiteral("\"D:\\(x)\"");
        QTest::newRow("blank") << QStringLiteral("C:\\My Projects\\app") << QStringLiteral("\"C:\\My Projects\\app\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
        QTest::newRow("trailing backslash") << QStringLiteral("D:\\out\\") << QStringLiteral("\"D:\\out\\\\\"");
        QTest::newRow("bang") << QStringLiteral("x!y") << QStringLiteral("\"x!y\"");
        QTest::newRow("redirections") << QStringLiteral("a|b>c<d") << QStringLiteral("\"a|b>c<d\"");
        QTest::newRow("option with comma") << QStringLiteral("--platforms=android,ios")
                                           << QStringLiteral("\"--platforms=android,ios\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("accented") << QStringLiteral("C:\\Users\\José\\app") << QStringLiteral("C:\\Users\\José\\app");
        QTest::newRow("kanji") << QStringLiteral("C:\\名前\\app") << QStringLiteral("C:\\名前\\app");
        QTest::newRow("trailing dots") << QStringLiteral("D:\\dots...") << QStringLiteral("D:\\dots...");
        QTest::newRow("plain option") << QStringLiteral("--org") << QStringLiteral("--org");
        QTest::newRow("package") << QStringLiteral("com.acme.shop") << QStringLiteral("com.acme.shop");
    }

    void scriptArgumentsAreFencedForCmd()
    {
        QFETCH(QString, argument);
        QFETCH(QString, written);
        const auto command = WindowsCommandLine::build(kScript, {QStringLiteral("create"), argument}, kComSpec);
        QVERIFY(command);
        QCOMPARE(command->application, kComSpec);
        QCOMPARE(command->commandLine,
                 QStringLiteral("\"C:\\Windows\\System32\\cmd.exe\" /e:ON /v:OFF /d /c "
                                "\"\"C:\\flutter\\bin\\flutter.bat\" create %1\"")
                         .arg(written));
    }

    void programArgumentsFollowTheCRuntime_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("written");
        QTest::newRow("ampersand") << QStringLiteral("D:\\R&D\\app") << QStringLiteral("D:\\R&D\\app");
        QTest::newRow("percent") << QStringLiteral("50%off") << QStringLiteral("50%off");
        QTest::newRow("blank") << QStringLiteral("C:\\My Projects\\app") << QStringLiteral("\"C:\\My Projects\\app\"");
        QTest::newRow("blank, trailing backslash") << QStringLiteral("C:\\My Projects\\")
                                                   << QStringLiteral("\"C:\\My Projects\\\\\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \\\"hi\\\"\"");
        QTest::newRow("backslash before quote") << QStringLiteral("a\\\"b") << QStringLiteral("\"a\\\\\\\"b\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("kanji") << QStringLiteral("C:\\名前") << QStringLiteral("C:\\名前");
    }

    void programArgumentsFollowTheCRuntime()
    {
        QFETCH(QString, argument);
        QFETCH(QString, written);
        const auto command = WindowsCommandLine::build(kProgram, {argument}, kComSpec);
        QVERIFY(command);
        QCOMPARE(command->application, kProgram);
        QCOMPARE(command->commandLine, QStringLiteral("C:\\tools\\dart.exe ") + written);
    }

    void programsReadEveryHostileFolderBackWhole()
    {
        QStringList arguments{QStringLiteral("create")};
        arguments << hostileFolders();
        const auto command =
                WindowsCommandLine::build(QStringLiteral("C:\\Program Files\\Git\\git.exe"), arguments, kComSpec);
        QVERIFY(command);
        const QString prefix = QStringLiteral("\"C:\\Program Files\\Git\\git.exe\" ");
        QVERIFY(command->commandLine.startsWith(prefix));
        QCOMPARE(readBackAsProgram(command->commandLine.mid(prefix.size())), arguments);
    }

    void scriptsAreRecognisedByTheirExtension_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("script");
        QTest::newRow("bat") << QStringLiteral("C:\\flutter\\bin\\flutter.bat") << true;
        QTest::newRow("cmd upper case") << QStringLiteral("C:\\Code\\bin\\CODE.CMD") << true;
        QTest::newRow("exe") << QStringLiteral("C:\\fvm\\fvm.exe") << false;
        QTest::newRow("bat in a folder name") << QStringLiteral("C:\\x.bat\\tool.exe") << false;
    }

    void scriptsAreRecognisedByTheirExtension()
    {
        QFETCH(QString, program);
        QFETCH(bool, script);
        QCOMPARE(WindowsCommandLine::isBatchScript(program), script);
    }

    void linesThatCmdWouldCutAreRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::newRow("line feed to a script") << kScript << QStringLiteral("app\n& del *");
        QTest::newRow("carriage return to a script") << kScript << QStringLiteral("app\r");
        QTest::newRow("NUL to a script") << kScript << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b");
        QTest::newRow("NUL to a program") << kProgram << QStringLiteral("a") + QChar(u'\0');
        QTest::newRow("script path with a quote") << QStringLiteral("C:\\a\"b.bat") << QStringLiteral("x");
    }

    void linesThatCmdWouldCutAreRefused()
    {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QString error;
        QVERIFY(!WindowsCommandLine::build(program, {argument}, kComSpec, &error));
        QVERIFY(error.contains(program));
    }
};

QTEST_GUILESS_MAIN(TestWindowsCommandLine)
#include "tst_windows_command_line.moc"
